// Resource identifiers of the item dialog and the About dialog.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Shortcut settings dialog.
#define IDD_SHORTCUT_SETTINGS 204
#define IDC_ITEM_NAME 214
#define IDC_ITEM_PATH 216
#define IDC_BROWSE_ITEM 217
#define IDC_IMAGE_PATH 218
#define IDC_BROWSE_IMAGE 219
#define IDC_USE_CUSTOM_IMAGE 220
#define IDC_IMAGE_PREVIEW 221

// About dialog.
#define IDD_ABOUT 209
#define IDC_ABOUT_PICTURE 238
#define IDC_LINK_PROJECT_PAGE 239
#define IDC_LINK_INSTALL_NOTES 240
#define IDC_FORUM_DISCUSSION 241
#define IDC_LINK_EMAIL 242
#define IDC_LINK_DONATE 243

// Addresses of the About dialog that a packager sets.
#define IDS_ABOUT_EMAIL_ADDRESS 300
#define IDS_ABOUT_DONATE_ADDRESS 301
