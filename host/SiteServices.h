// What the site handed to a hosted band answers. Explorer's site answers all of
// it; tests switch parts off to see how a band copes with a poorer host.
#pragma once

namespace host {

struct SiteServices {
    // QueryInterface(IID_IInputObjectSite) succeeds.
    bool inputObjectSite = true;
    // QueryInterface(IID_IServiceProvider) succeeds.
    bool serviceProvider = true;
    // QueryService(SID_STopLevelBrowser, ...) succeeds.
    bool topLevelBrowser = true;
    // QueryService(SID_SWebBrowserApp, IID_IWebBrowser2) on the top-level browser succeeds.
    bool webBrowserApp = true;
    // The rebar hands the owner-draw requests of its child controls
    // (WM_MEASUREITEM, WM_DRAWITEM, WM_DELETEITEM) back to the control. Off, the
    // rebar keeps them for its own parent, as a host that does not reflect them.
    bool handOwnerDrawBack = true;
    // Closing calls CloseDW before the band is let go; off, the band is only
    // hidden, unsited and released.
    bool closeBeforeRelease = true;
};

}  // namespace host
