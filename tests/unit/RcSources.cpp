// The resource compiler's sources, built into the unit tests once (the tests link only the
// platform): RcCompilerTest tests them, ExtractIconTest makes its icon files with them.
#include "tools/rc/IcoWriter.cpp"
#include "tools/rc/RcReader.cpp"
#include "tools/rc/RcWriter.cpp"
