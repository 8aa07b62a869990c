// The one application object of Skimbell.
#include "bar/app/BarApp.h"

CBarApp theApp;
