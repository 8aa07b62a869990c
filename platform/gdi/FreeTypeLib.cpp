#include "FreeTypeLib.h"

#include <cstdio>

#include "platform/common/SharedLibrary.h"

namespace win16::gdi {

namespace {

bool Load(FreeTypeApi* ft)
{
    // The soname of every FreeType 2 since 2.1: the ABI these declarations describe.
    SharedLibrary lib("libfreetype.so.6");
    decltype(&FT_Init_FreeType) init = nullptr;
    lib.Bind("FT_Init_FreeType", &init)
        .Bind("FT_New_Face", &ft->New_Face)
        .Bind("FT_Done_Face", &ft->Done_Face)
        .Bind("FT_Select_Size", &ft->Select_Size)
        .Bind("FT_Set_Pixel_Sizes", &ft->Set_Pixel_Sizes)
        .Bind("FT_Set_Charmap", &ft->Set_Charmap)
        .Bind("FT_Get_Char_Index", &ft->Get_Char_Index)
        .Bind("FT_Load_Glyph", &ft->Load_Glyph)
        .Bind("FT_Get_WinFNT_Header", &ft->Get_WinFNT_Header);
    if (!lib.Complete()) {
        std::fprintf(stderr, "win16: FreeType could not be loaded (%s); the fallback faces are not drawn\n",
                     lib.Error().c_str());
        return false;
    }
    if (init(&ft->library) != 0) {
        std::fprintf(stderr, "win16: FreeType could not be initialised; the fallback faces are not drawn\n");
        return false;
    }
    return true;
}

}  // namespace

const FreeTypeApi* FreeType()
{
    static FreeTypeApi api;
    static bool loaded = Load(&api);
    return loaded ? &api : nullptr;
}

}  // namespace win16::gdi
