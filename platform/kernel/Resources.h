// The program's resources by name, for the Load* functions of the platform. A name is what the
// API takes: MAKEINTRESOURCE(id), "#123" (the same as id 123), or a string compared without
// regard to case.
#pragma once

#include "platform/api/win16res.h"

namespace win16 {

const win16res::Table& ProgramResources();
// Tests give the platform a table of their own (nullptr: the program's again).
void SetResourcesForTest(const win16res::Table* table);

bool ResourceNameMatches(const win16res::Name& name, LPCSTR wanted);

const win16res::String* FindString(UINT id);
const win16res::Menu* FindMenu(LPCSTR name);
const win16res::Accelerators* FindAccelerators(LPCSTR name);
const win16res::Bitmap* FindBitmap(LPCSTR name);
const win16res::Icon* FindIcon(LPCSTR name);
const win16res::Cursor* FindCursor(LPCSTR name);
const win16res::Dialog* FindDialog(LPCSTR name);

}  // namespace win16
