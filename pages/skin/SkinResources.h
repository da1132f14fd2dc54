// The pictures of the skinned look (the resource module): the background tile 253, the
// button bitmaps and the icons the panels, pages and dialogs name by number, drawn by
// code; and the run-time class records of the skinned classes.
#pragma once

// Registers the pictures (once; later calls do nothing).
void RegisterSkinResources();
// Registers the run-time classes SkinFormView, SkinFormViewWithSheet, SkinDialog,
// SkinPropertyPage, CQZVSkinPropertySheet, SkinTabCtrl, SkinStatusBar, SkinToolBar and
// CQWFileDialog (the last one not dynamically creatable).
void RegisterSkinClasses();
