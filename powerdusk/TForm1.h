// Form1: the launcher's one window, with a picture across the top (Image1), the
// drop-down list of power actions (ComboBox1) and the "proceed" button (BitBtn1),
// laid out from config.ini when it starts.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ControlFont.h"
#include "HandleOwners.h"
#include "ImageBox.h"

namespace powerdusk {

class Application;
class ConfigReader;
class PowerActions;

class TForm1 {
public:
    static constexpr const wchar_t* kClassName = L"TForm1";
    enum ControlId { Image1Id = 101, ComboBox1Id = 102, BitBtn1Id = 103 };
    enum class BorderStyle { Single, ToolWindow };

    // The window uses configPath (a full path) for its settings and actions for the
    // power requests; both application and actions must outlive the form.
    TForm1(Application& application, std::wstring configPath, PowerActions& actions);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Creates the window, hidden, in its designed state.
    bool Create(HINSTANCE instance);
    // Applies config.ini (see TForm1Create.cpp).
    void FormCreate();
    void Show(int showCommand);

    void FormKeyPress(wchar_t key);
    void BitBtn1Click();
    void Close();

    // Moves the focus to the next (or previous) control that takes it.
    void SelectNextControl(bool backwards);

    HWND Handle() const noexcept { return hwnd_; }
    HWND Image1() const noexcept { return image1_.Handle(); }
    HWND ComboBox1() const noexcept { return comboBox1_; }
    HWND BitBtn1() const noexcept { return bitBtn1_; }
    bool KeyPreview() const noexcept { return keyPreview_; }
    // Whether hwnd is the form or one of its controls.
    bool Contains(HWND hwnd) const;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static bool RegisterClassOnce(HINSTANCE instance);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Designed state.
    bool CreateControls(HINSTANCE instance);
    void AddDesignedItems();

    // Message handlers.
    void CommandFromControl(WPARAM wParam);
    LRESULT MeasureListRow(MEASUREITEMSTRUCT& item);
    LRESULT DrawOwnerControl(const DRAWITEMSTRUCT& item);
    void DrawListRow(const DRAWITEMSTRUCT& item);
    void DrawButton(const DRAWITEMSTRUCT& item);
    void RememberFocus(WPARAM activation);
    void RestoreFocus();
    void ShowFailure(const std::wstring& text);
    void EndProgram();
    void ForgetWindow();

    // Start-up steps, in the order FormCreate runs them (TForm1Create.cpp).
    bool ApplyBorderStyle(ConfigReader& reader);
    bool ApplyPicture(ConfigReader& reader);
    bool ApplySizes(ConfigReader& reader);
    void ApplyTitle(ConfigReader& reader);
    void ApplyPlace(ConfigReader& reader);
    bool ApplyControlPositions(ConfigReader& reader);
    bool ApplyFontAndColor(ConfigReader& reader, const wchar_t* section, ControlFont& font,
                           HWND control, const std::wstring& defaultColor);
    void ApplyFontSize(ConfigReader& reader, const wchar_t* key, ControlFont& font, HWND control);
    void ApplyEntryTexts(ConfigReader& reader);
    void ApplyLastOption(ConfigReader& reader);
    void ApplyButtonText(ConfigReader& reader);
    bool ApplyIcon(ConfigReader& reader);
    void ShowStartupProblem(const std::wstring& problem);

    // Properties of the window and its controls.
    void SetBorderStyle(BorderStyle style);
    SIZE OuterSize() const;
    void SetOuterWidth(int width);
    void SetOuterHeight(int height);
    void SetImage1Size(std::optional<int> width, std::optional<int> height);
    void SetListBounds(const RECT& bounds);
    void SetButtonBounds(const RECT& bounds);
    void ChangeFont(HWND control, const ControlFont& font, UniqueFont previous);
    void SetEntryText(int index, const std::wstring& text);

    Application& application_;
    std::wstring configPath_;
    PowerActions& actions_;

    HWND hwnd_ = nullptr;
    ImageBox image1_;
    HWND comboBox1_ = nullptr;
    HWND bitBtn1_ = nullptr;
    HWND lastFocus_ = nullptr;
    bool keyPreview_ = true;

    // Bounds of the list and the button as set (left, top, right, bottom in the
    // client area). The list's window height also covers its dropped-down part.
    RECT listBounds_{};
    // Height of the list's rows: designed for the designed font, then as high as
    // the characters of the list's font.
    int listRowHeight_ = 14;
    RECT buttonBounds_{};
    ControlFont listFont_;
    ControlFont buttonFont_;
    UniqueIcon bigIcon_;
    UniqueIcon smallIcon_;
};

}  // namespace powerdusk
