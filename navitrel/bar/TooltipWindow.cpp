/*
 * Shows a text tip in a layered popup window that fades in. DrawPicture renders the body, frame
 * and text with GDI+ straight into a 32-bit top-down pixel bitmap. Show puts that bitmap on the
 * window at constant alpha 0, then either jumps to the target alpha or starts a timer. Each
 * WM_TIMER then raises FadeLevel through FadeStep and SetConstantAlpha until the target is
 * reached. shownPicture_ is kept after Show because, under Wine, each fade step must send the
 * picture again. Class registration is shared by every thread under the module's critical section.
 */
#include "bar/TooltipWindow.h"

#include <gdiplus.h>
#include <cmath>

#include "model/BarSettings.h"
#include "support/ColorMode.h"
#include "support/DisplayScale.h"
#include "support/GdiplusHandles.h"
#include "support/Module.h"
#include "support/PixelBitmap.h"
#include "support/Platform.h"

namespace {

namespace gdip = Gdiplus::DllExports;

// Owners of the GDI+ objects one picture needs.
template <class T, Gdiplus::GpStatus(WINGDIPAPI* Free)(T*)>
struct GpTraits {
    using Handle = T*;
    // The empty handle is nullptr, and Close calls the GDI+ delete function given as the template
    // argument.
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { Free(h); }
};
using GpBrushOwner = UniqueHandle<GpTraits<Gdiplus::GpBrush, gdip::GdipDeleteBrush>>;
using GpPenOwner = UniqueHandle<GpTraits<Gdiplus::GpPen, gdip::GdipDeletePen>>;
using GpFontOwner = UniqueHandle<GpTraits<Gdiplus::GpFont, gdip::GdipDeleteFont>>;
using GpFamilyOwner = UniqueHandle<GpTraits<Gdiplus::GpFontFamily, gdip::GdipDeleteFontFamily>>;
using GpPathOwner = UniqueHandle<GpTraits<Gdiplus::GpPath, gdip::GdipDeletePath>>;

// In 96-DPI units.
constexpr float kTextOrigin = 5.0f;
// The frame pen's width; it is multiplied by the DPI scale when the pen is made.
constexpr float kFramePen = 2.0f;
constexpr float kCorner = 20.0f;  // arcs in 20 x 20 squares
// The padding is added to the measured text's width and height.
constexpr int kBodyPadding = 6;   // the body's size beyond the text's

// Read and written only while the module's critical section is held; it is cleared again on
// unregistration.
bool g_classReady = false;

// AC_SRC_ALPHA makes the window use each pixel's own premultiplied alpha, multiplied by the
// constant alpha given here.
BLENDFUNCTION Blend(BYTE alpha) {
    BLENDFUNCTION blend{};
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = alpha;
    blend.AlphaFormat = AC_SRC_ALPHA;
    return blend;
}

// The body's outline with round corners: four quarter arcs (in corner x
// corner squares) joined by lines.
GpPathOwner RoundBody(float w, float h, float corner) {
    GpPathOwner path;
    // When the path cannot be made, the owner comes back empty and DrawPicture skips the fill and
    // the frame.
    if (gdip::GdipCreatePath(Gdiplus::FillModeAlternate, path.Put()) != Gdiplus::Ok) return GpPathOwner();
    // GDI+ measures angles clockwise from the x axis. The arcs run top-left (from 180), top-right
    // (from 270), bottom-right (from 0) and bottom-left (from 90), each sweeping 90 degrees.
    gdip::GdipAddPathArc(path.Get(), 0, 0, corner, corner, 180, 90);
    gdip::GdipAddPathArc(path.Get(), w - corner, 0, corner, corner, 270, 90);
    gdip::GdipAddPathArc(path.Get(), w - corner, h - corner, corner, corner, 0, 90);
    gdip::GdipAddPathArc(path.Get(), 0, h - corner, corner, corner, 90, 90);
    gdip::GdipAddPathLine(path.Get(), 0, h - corner, 0, corner / 2);
    gdip::GdipClosePathFigure(path.Get());
    return path;
}

// The name's font family: "Arial"; where GDI+ finds none of that name (a
// fresh Wine prefix has no Arial and no replacement for it), the face of the
// system's message font, then GDI+'s generic sans serif family.
GpFamilyOwner NameFontFamily() {
    GpFamilyOwner family;
    // A family is accepted only when the call succeeds and also yields a family.
    if (gdip::GdipCreateFontFamilyFromName(L"Arial", nullptr, family.Put()) == Gdiplus::Ok && family) return family;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) &&
        gdip::GdipCreateFontFamilyFromName(metrics.lfMessageFont.lfFaceName, nullptr, family.Put()) ==
            Gdiplus::Ok &&
        family)
        return family;
    Gdiplus::GpFontFamily* generic = nullptr;
    // The generic family is owned by GDI+; a clone is ours to delete.
    if (gdip::GdipGetGenericFontFamilySansSerif(&generic) == Gdiplus::Ok && generic)
        gdip::GdipCloneFontFamily(generic, family.Put());
    // This can still be empty; DrawPicture then makes no font, draws no text, and the body shrinks
    // to its padding.
    return family;
}

}  // namespace

bool TooltipWindow::RegisterTooltipClass() noexcept {
    // Each folder window opens its bar on its own thread: one registers.
    CriticalSectionLock lock(ModuleCriticalSection());
    if (g_classReady) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Procedure;
    wc.hInstance = ModuleInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    // A class already registered under this name also counts as ready, so registration still
    // succeeds.
    g_classReady = ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return g_classReady;
}

void TooltipWindow::UnregisterTooltipClass() noexcept {
    CriticalSectionLock lock(ModuleCriticalSection());
    if (!g_classReady) return;
    ::UnregisterClassW(kClassName, ModuleInstance());
    g_classReady = false;
}

TooltipWindow::TooltipWindow() noexcept {
    // this is passed as the creation parameter. If the class or window cannot be made, hwnd_ stays
    // null and both Show and FadeStep then do nothing.
    if (RegisterTooltipClass())
        hwnd_ = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kClassName, nullptr, WS_POPUP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  ModuleInstance(), static_cast<TooltipWindow*>(this));
    if (!hwnd_) ::MessageBoxW(nullptr, L"The ToolTip Window could not be created", nullptr, MB_OK);
}

TooltipWindow::~TooltipWindow() {
    if (!hwnd_) return;
    ::KillTimer(hwnd_, kFadeTimer);
    Forget(hwnd_);
    ::DestroyWindow(hwnd_);
    // The check after DestroyWindow reports a window that outlives its owner.
    if (::IsWindow(hwnd_)) ::MessageBoxW(nullptr, L"The ToolTip Window could not be destroyed", nullptr, MB_OK);
}

LRESULT TooltipWindow::WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Every WM_TIMER is taken as a fade step, whatever its timer id.
    if (msg == WM_TIMER) {
        FadeStep();
        return 0;
    }
    return DefaultMessage(hwnd, msg, wParam, lParam);
}

int TooltipWindow::PictureWidth() const noexcept { return ScaleToDpi(kPictureWidth, dpi_); }
int TooltipWindow::PictureHeight() const noexcept { return ScaleToDpi(kPictureHeight, dpi_); }

DWORD TooltipWindow::DrawnFrameColor() const noexcept {
    // In high contrast the system's tooltip colours are used, converted to ARGB; otherwise the
    // settings' ARGB values are used as they are.
    return HighContrastOn() ? ColorrefToArgb(::GetSysColor(COLOR_INFOTEXT)) : FrameColor;
}
DWORD TooltipWindow::DrawnFillColor() const noexcept {
    return HighContrastOn() ? ColorrefToArgb(::GetSysColor(COLOR_INFOBK)) : FillColor;
}
DWORD TooltipWindow::DrawnTextColor() const noexcept {
    return HighContrastOn() ? ColorrefToArgb(::GetSysColor(COLOR_INFOTEXT)) : TextColor;
}

// Opacity is a percentage mapped onto 0 to 255: 80 gives 204, and 120 would give 306, which is
// clamped to 255.
UINT TooltipWindow::TargetAlpha() const noexcept {
    const UINT target = Opacity * 255 / 100;
    return target > 255 ? 255 : target;
}

void TooltipWindow::SetConstantAlpha(BYTE alpha) noexcept {
    BLENDFUNCTION blend = Blend(alpha);
    // Recorded before the update, so it holds the level last asked for even when the call fails.
    shownAlpha_ = alpha;
    if (RunningUnderWine() && shownPicture_) {
        // Wine applies the constant alpha only while it copies a picture in
        // (a blend-only call does nothing), and without a compositor it puts
        // what it copied on screen as it is: the picture goes with each step.
        WindowFrameDc screen(nullptr);
        UniqueMemoryDc memory(::CreateCompatibleDC(screen.Get()));
        // When no memory DC can be made, the blend-only call below runs instead.
        if (memory) {
            SelectScope selected(memory.Get(), shownPicture_.Get());
            SIZE size{PictureWidth(), PictureHeight()};
            POINT source{0, 0};
            ::UpdateLayeredWindow(hwnd_, screen.Get(), nullptr, &size, memory.Get(), &source, 0, &blend, ULW_ALPHA);
            return;
        }
    }
    ::UpdateLayeredWindow(hwnd_, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &blend, ULW_ALPHA);
}

// For example, with Opacity 80 the target is 204. FadeLevel rises 10, 20, ... 200, then 210 is
// clamped to 204, so the fade reaches its target on the 21st step.
void TooltipWindow::FadeStep() noexcept {
    if (!hwnd_) return;
    const UINT target = TargetAlpha();
    FadeLevel += 10;
    if (FadeLevel >= target) FadeLevel = target;
    SetConstantAlpha(BYTE(FadeLevel));
    if (FadeLevel == target) {
        // The count goes back to 0 only here, at the end of a fade; Show does not reset it.
        FadeLevel = 0;
        ::KillTimer(hwnd_, kFadeTimer);
        fading_ = false;
    }
}

HBITMAP TooltipWindow::DrawPicture(const wchar_t* text, const UINT32** bits) const noexcept {
    if (bits) *bits = nullptr;
    void* pixels = nullptr;
    // The bitmap always has the full picture size; only the body's w x h part is drawn on.
    const int width = PictureWidth();
    const int height = PictureHeight();
    const float scale = float(dpi_) / float(kBaseDpi);
    UniqueHBitmap picture = NewPixelBitmap(width, height, &pixels);  // top-down, as GDI+ lays out rows
    if (!picture || !pixels) return nullptr;
    {
        // GDI+ draws straight into the section's bits, premultiplied, so the
        // layered window reads the alpha of every pixel.
        UniqueGpBitmap canvas;
        // The stride is 4 bytes per pixel for each row. Premultiplied ARGB is the form
        // UpdateLayeredWindow reads with AC_SRC_ALPHA.
        gdip::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(pixels),
                                        canvas.Put());
        UniqueGpGraphics graphics;
        if (canvas) gdip::GdipGetImageGraphicsContext(canvas.Get(), graphics.Put());
        if (graphics) {
            gdip::GdipSetSmoothingMode(graphics.Get(), Gdiplus::SmoothingModeAntiAlias);
            gdip::GdipSetTextRenderingHint(graphics.Get(), Gdiplus::TextRenderingHintAntiAlias);
            GpBrushOwner textBrush, fillBrush;
            gdip::GdipCreateSolidFill(DrawnTextColor(), reinterpret_cast<Gdiplus::GpSolidFill**>(textBrush.Put()));
            gdip::GdipCreateSolidFill(DrawnFillColor(), reinterpret_cast<Gdiplus::GpSolidFill**>(fillBrush.Put()));
            GpFamilyOwner family = NameFontFamily();
            GpFontOwner font;
            if (family)
                gdip::GdipCreateFont(family.Get(), float(ScaleToDpi(kFontPixels, dpi_)), Gdiplus::FontStyleRegular,
                                     Gdiplus::UnitPixel, font.Put());
            GpPenOwner pen;
            gdip::GdipCreatePen1(DrawnFrameColor(), kFramePen * scale, Gdiplus::UnitWorld, pen.Put());

            const float textOrigin = kTextOrigin * scale;
            // A layout rectangle with zero size lets the text run from the origin without
            // wrapping.
            const Gdiplus::RectF origin(textOrigin, textOrigin, 0, 0);
            Gdiplus::RectF bounds;
            // Without a font, bounds stays empty and the body is just the padding.
            if (font) gdip::GdipMeasureString(graphics.Get(), text, -1, font.Get(), &origin, nullptr, &bounds,
                                              nullptr, nullptr);
            // For example, text measured 80.3 wide gives a body 81 pixels wide plus the scaled
            // padding; ceil keeps the last partial pixel inside the body.
            const int w = int(std::ceil(bounds.Width)) + ScaleToDpi(kBodyPadding, dpi_);
            const int h = int(std::ceil(bounds.Height)) + ScaleToDpi(kBodyPadding, dpi_);
            // RoundRect chooses the outline, and FramedRect decides whether the frame is drawn on
            // top of the fill.
            if (RoundRect) {
                GpPathOwner body = RoundBody(float(w), float(h), kCorner * scale);
                if (body && fillBrush) gdip::GdipFillPath(graphics.Get(), fillBrush.Get(), body.Get());
                if (body && FramedRect && pen) gdip::GdipDrawPath(graphics.Get(), pen.Get(), body.Get());
            } else {
                if (fillBrush) gdip::GdipFillRectangleI(graphics.Get(), fillBrush.Get(), 0, 0, w, h);
                if (FramedRect && pen) gdip::GdipDrawRectangleI(graphics.Get(), pen.Get(), 0, 0, w, h);
            }
            if (font && textBrush)
                gdip::GdipDrawString(graphics.Get(), text, -1, font.Get(), &origin, nullptr, textBrush.Get());
            // The flush finishes every drawing call into the bits before the GDI+ objects go and
            // the bitmap is handed out.
            gdip::GdipFlush(graphics.Get(), Gdiplus::FlushIntentionSync);
        }
    }
    if (bits) *bits = static_cast<const UINT32*>(pixels);
    // Ownership passes to the caller. A bitmap is returned even when GDI+ drew nothing on it.
    return picture.Release();
}

void TooltipWindow::Show(const wchar_t* text, int x, int y) noexcept {
    if (!hwnd_) return;
    // A null text is drawn as an empty string, which leaves only the body.
    shownPicture_.Reset(DrawPicture(text ? text : L"", nullptr));
    const int width = PictureWidth();
    const int height = PictureHeight();
    const int offset = ScaleToDpi(kPointerOffset, dpi_);
    WindowFrameDc screen(nullptr);
    UniqueMemoryDc memory(::CreateCompatibleDC(screen.Get()));
    // When either object is missing, the window is still moved and shown with whatever content it
    // already had.
    if (shownPicture_ && memory) {
        SelectScope selected(memory.Get(), shownPicture_.Get());
        POINT destination{x, y};
        SIZE size{width, height};
        POINT source{0, 0};
        // The window is placed at (x, y) here; SetWindowPos then moves it down and right by the
        // scaled pointer offset.
        BLENDFUNCTION blend = Blend(0);  // in place, fully transparent until the fade
        ::UpdateLayeredWindow(hwnd_, screen.Get(), &destination, &size, memory.Get(), &source, 0, &blend,
                              ULW_ALPHA);
        shownAlpha_ = 0;
    }
    ::SetWindowPos(hwnd_, HWND_TOP, x + offset, y + offset, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // A FadeSpeed of 10 or more skips the fade and shows the target alpha at once.
    if (FadeSpeed >= 10) {
        SetConstantAlpha(BYTE(TargetAlpha()));
        return;
    }
    ::SetTimer(hwnd_, kFadeTimer, 14 - FadeSpeed, nullptr);
    fading_ = true;
}
