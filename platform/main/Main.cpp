// The process entry of every program of the platform.
#include "platform/common/Program.h"

int main(int argc, char** argv)
{
    return win16::RunProgram(argc, argv);
}
