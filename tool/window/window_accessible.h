// The main window as assistive technology sees it: a window like any other that also reports
// the state "busy" (AT-SPI's STATE_BUSY) while TfrmMain::isBusy().
#pragma once

// Makes every TfrmMain answer through that interface; call before the first window is made.
void installMainWindowAccessible();
