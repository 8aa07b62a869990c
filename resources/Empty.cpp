#include "platform/api/win16res.h"

const win16res::Table& Win16ProgramResources()
{
    static const win16res::Table table{};
    return table;
}
