/*
 * Makes, counts and frees the blocks behind SharedText: one allocation holding a header followed
 * by the null-terminated characters. Owners change the count with interlocked operations, and a
 * header whose count is kLasting belongs to a Constant and is never counted or freed.
 */
#include "support/SharedText.h"

#include <cstring>
#include <new>

static_assert(sizeof(SharedText::Header) % alignof(wchar_t) == 0, "the characters follow the header");
static_assert(offsetof(SharedText::Constant<1>, chars) == sizeof(SharedText::Header),
              "a constant's characters follow its header as a block's do");

SharedText::Header* SharedText::Copy(std::wstring_view text) {
    if (text.empty()) return nullptr;
    // The length is kept in a UINT32, so texts at or past this bound are refused before anything
    // is allocated.
    if (text.size() >= UINT32(-1) / sizeof(wchar_t)) throw std::bad_alloc();
    void* memory = ::operator new(sizeof(Header) + (text.size() + 1) * sizeof(wchar_t));
    Header* header = static_cast<Header*>(memory);
    header->owners = 1;
    header->length = UINT32(text.size());
    wchar_t* chars = reinterpret_cast<wchar_t*>(header + 1);
    std::memcpy(chars, text.data(), text.size() * sizeof(wchar_t));
    chars[text.size()] = L'\0';
    return header;
}

void SharedText::AddOwner() const noexcept {
    if (header_ && header_->owners != kLasting)
        ::InterlockedIncrement(const_cast<volatile LONG*>(&header_->owners));
}

void SharedText::clear() noexcept {
    const Header* header = header_;
    header_ = nullptr;
    // header_ is emptied first, so this holder is empty before its block can go.
    if (!header || header->owners == kLasting) return;
    if (::InterlockedDecrement(const_cast<volatile LONG*>(&header->owners)) == 0)
        ::operator delete(const_cast<Header*>(header));
}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
    // Equal headers, self-assignment included, change nothing; otherwise the new share is taken
    // before the old one is given up.
    if (other.header_ != header_) {
        other.AddOwner();
        clear();
        header_ = other.header_;
    }
    return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
    if (this != &other) {
        clear();
        header_ = other.header_;
        other.header_ = nullptr;
    }
    return *this;
}

SharedText& SharedText::operator=(std::wstring_view text) {
    const Header* copy = Copy(text);  // may raise: nothing changed yet
    clear();
    header_ = copy;
    return *this;
}
