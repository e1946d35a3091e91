#pragma once

// Has the desktop open the help file "tkLedger.chm" beside the executable;
// logs when there is none or it cannot be opened.
void OpenHelpFile();
