// w16rc: compiles a program's readable resource sources (FORMAT.md) into a C++ source that
// defines its resource table and carries its icons in the .win16icons section.
//   w16rc -o <out.cpp> <folder or file>...
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "RcReader.h"
#include "RcWriter.h"

int main(int argc, char** argv)
{
    std::string output;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc)
            output = argv[++i];
        else
            inputs.push_back(arg);
    }
    if (output.empty() || inputs.empty()) {
        std::fprintf(stderr, "usage: w16rc -o <out.cpp> <folder or file>...\n");
        return 2;
    }
    try {
        rc::Resources res;
        rc::Reader reader(&res);
        std::string origin;
        for (const std::string& in : inputs) {
            reader.readPath(in);
            std::string name = in;
            while (name.size() > 1 && name.back() == '/')
                name.pop_back();
            origin += (origin.empty() ? "" : " ") + name.substr(name.find_last_of('/') + 1);
        }
        reader.finish();
        std::string text = rc::WriteCpp(res, origin);
        // Written beside and renamed, so that an interrupted build leaves no half file behind.
        std::string temp = output + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out.flush()) {
                std::fprintf(stderr, "w16rc: cannot write %s\n", temp.c_str());
                return 1;
            }
        }
        if (std::rename(temp.c_str(), output.c_str()) != 0) {
            std::fprintf(stderr, "w16rc: cannot write %s\n", output.c_str());
            return 1;
        }
    } catch (const rc::SourceError& e) {
        std::fprintf(stderr, "w16rc: %s\n", e.what());
        return 1;
    }
    return 0;
}
