// Where the launcher remembers the action last carried out.
//
// The config.ini beside the program holds the layout a user or an
// administrator sets, and the last option when the user may write that file.
// Installed in Program Files it is read-only for a standard user (and for an
// administrator's filtered token): the last option then goes to a per-user
// file of the same format, "<application data>\Powerdusk\config.ini", which
// holds only that key and is read after the file beside the program, so its
// value wins while it has one.
#pragma once

#include <string>

namespace powerdusk {

class LastOption {
public:
    // besideProgram: config.ini beside the program; perUser: the per-user
    // file, empty when there is none (no application-data folder).
    LastOption(std::wstring besideProgram, std::wstring perUser)
        : besideProgram_(std::move(besideProgram)), perUser_(std::move(perUser)) {}

    // "<application data>\Powerdusk\config.ini" of the current user; empty when
    // the folder cannot be found.
    static std::wstring PerUserPath();

    // The per-user file's value when it has one; otherwise fromBesideProgram,
    // the value the start-up read from the file beside the program.
    int Read(int fromBesideProgram) const;

    // Stores index beside the program, or in the per-user file when that file
    // cannot be written. A value written beside the program takes the
    // per-user one away, which would hide it. False when neither could be
    // written; the caller carries the action out all the same.
    bool Write(int index) const;

    const std::wstring& PerUser() const noexcept { return perUser_; }

private:
    std::wstring besideProgram_;
    std::wstring perUser_;
};

}  // namespace powerdusk
