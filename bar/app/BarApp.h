// The application object of Skimbell.
#pragma once

#include "platform/framework/afxwin.h"

class CBarApp : public CWinApp {
public:
    BOOL InitInstance() override;
};
