// Finding a program's menu, accelerator and dialog resources by the name a program passes:
// MAKEINTRESOURCE(id), "#id", or a name compared without regard to case.
#pragma once

#include <cstdlib>
#include <strings.h>

#include "platform/api/win16res.h"

namespace win16::user {

inline bool ResourceNameMatches(const win16res::Name& name, LPCSTR wanted)
{
    if (!wanted)
        return false;
    if (IS_INTRESOURCE(wanted))
        return !name.name && name.id == WORD(uintptr_t(wanted));
    if (wanted[0] == '#') {
        char* end = nullptr;
        long id = std::strtol(wanted + 1, &end, 10);
        return end && *end == 0 && !name.name && name.id == WORD(id);
    }
    return name.name && strcasecmp(name.name, wanted) == 0;
}

template <class Resource>
const Resource* FindResourceIn(const Resource* table, size_t count, LPCSTR wanted)
{
    for (size_t i = 0; i < count; ++i)
        if (ResourceNameMatches(table[i].name, wanted))
            return &table[i];
    return nullptr;
}

inline const win16res::Menu* FindMenuResource(LPCSTR name)
{
    const win16res::Table& t = Win16ProgramResources();
    return FindResourceIn(t.menus, t.menuCount, name);
}

inline const win16res::Accelerators* FindAccelResource(LPCSTR name)
{
    const win16res::Table& t = Win16ProgramResources();
    return FindResourceIn(t.accels, t.accelCount, name);
}

inline const win16res::Dialog* FindDialogResource(LPCSTR name)
{
    const win16res::Table& t = Win16ProgramResources();
    return FindResourceIn(t.dialogs, t.dialogCount, name);
}

}  // namespace win16::user
