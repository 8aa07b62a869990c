// Writes the seeds of the fuzz targets that are bytes rather than text, each made here from its
// description: icon files of each kind ExtractIcon reads (.ICO, NE, PE, ELF) (and the two icon
// bombs), button files (with an icon, cut short, a text without its zero) and a .FON file of two
// fonts. Usage: fuzz_make_seeds FOLDER, which gets FOLDER/fuzz_extract_icon/,
// FOLDER/fuzz_button_file/, FOLDER/fuzz_fon_file/ and FOLDER/regressions/ (the icon bombs, for
// fuzz_extract_icon), and replies of the X server for fuzz_x_reply in FOLDER/fuzz_x_reply/.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "store/ButtonRecord.h"
#include "tests/support/FonBuilder.h"
#include "tests/support/IconBombs.h"

namespace {

using Bytes = std::vector<uint8_t>;
using iconbombs::Put16;
using iconbombs::Put32;

void Write(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "fuzz_make_seeds: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// A DIB icon image of `side` x `side` at `bits` (1, 4, 8 or 24) with a mask.
Bytes Dib(uint32_t side, uint32_t bits)
{
    uint32_t colors = bits <= 8 ? 1u << bits : 0;
    uint32_t xorStride = (side * bits + 31) / 32 * 4, andStride = (side + 31) / 32 * 4;
    Bytes d(40 + colors * 4 + xorStride * side + andStride * side, 0);
    Put32(d, 0, 40);
    Put32(d, 4, side);
    Put32(d, 8, side * 2);
    Put16(d, 12, 1);
    Put16(d, 14, bits);
    for (uint32_t i = 0; i < colors; ++i)
        Put32(d, 40 + i * 4, i * 0x010203u);
    for (size_t i = 40 + colors * 4; i < d.size(); ++i)
        d[i] = uint8_t(i * 7);
    return d;
}

Bytes Ico(const std::vector<Bytes>& images)
{
    Bytes f(6 + images.size() * 16, 0);
    Put16(f, 2, 1);
    Put16(f, 4, uint32_t(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const Bytes& d = images[i];
        size_t e = 6 + i * 16;
        f[e] = d[4], f[e + 1] = d[4];
        Put16(f, e + 4, 1);
        Put16(f, e + 6, d[14]);
        Put32(f, e + 8, uint32_t(d.size()));
    }
    size_t at = f.size();
    for (size_t i = 0; i < images.size(); ++i) {
        Put32(f, 6 + i * 16 + 12, uint32_t(at));
        f.insert(f.end(), images[i].begin(), images[i].end());
        at = f.size();
    }
    return f;
}

// A 64-bit ELF file with one section besides the names: .win16icons holding `ico`.
Bytes Elf(const Bytes& ico)
{
    Bytes section = {'W', '1', '6', 'I', 'C', 'O', 'N', 'S'};
    section.resize(16, 0);
    Put32(section, 8, 1);
    Put32(section, 12, 1);
    size_t entry = section.size();
    section.resize(entry + 8 + 4, 0);
    Put16(section, entry, 1);
    Put16(section, entry + 2, 4);
    Put32(section, entry + 4, uint32_t(ico.size()));
    std::memcpy(section.data() + entry + 8, "ICON", 4);
    section.insert(section.end(), ico.begin(), ico.end());
    const char names[] = "\0.shstrtab\0.win16icons\0";
    const size_t namesSize = sizeof names;
    Bytes f(64, 0);
    f[0] = 0x7F, f[1] = 'E', f[2] = 'L', f[3] = 'F', f[4] = 2, f[5] = 1, f[6] = 1;
    size_t namesAt = f.size();
    f.insert(f.end(), names, names + namesSize);
    size_t iconsAt = f.size();
    f.insert(f.end(), section.begin(), section.end());
    while (f.size() % 8)
        f.push_back(0);
    size_t table = f.size();
    f.resize(table + 3 * 64, 0);
    auto header = [&](size_t i, uint32_t name, uint32_t type, size_t offset, size_t size) {
        size_t s = table + i * 64;
        Put32(f, s, name);
        Put32(f, s + 4, type);
        Put32(f, s + 24, uint32_t(offset));
        Put32(f, s + 32, uint32_t(size));
    };
    header(1, 1, 3, namesAt, namesSize);
    header(2, 11, 1, iconsAt, section.size());
    Put32(f, 0x28, uint32_t(table));
    Put16(f, 0x3A, 64);
    Put16(f, 0x3C, 3);
    Put16(f, 0x3E, 1);
    return f;
}

// A 64-bit PE file with a .rsrc section holding one group icon (id 1) and its one image.
Bytes Pe(const Bytes& dib)
{
    const size_t raw = 0x200;
    const uint32_t rva = 0x1000;
    Bytes tree(0xA0, 0);
    auto dir = [&](size_t at, std::vector<std::pair<uint32_t, uint32_t>> entries) {
        Put16(tree, at + 14, uint32_t(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            Put32(tree, at + 16 + i * 8, entries[i].first);
            Put32(tree, at + 16 + i * 8 + 4, entries[i].second);
        }
    };
    const uint32_t sub = 0x80000000u;
    dir(0x00, {{3, sub | 0x20}, {14, sub | 0x50}});
    dir(0x20, {{1, sub | 0x38}});
    dir(0x38, {{0x409, 0x80}});
    dir(0x50, {{1, sub | 0x68}});
    dir(0x68, {{0x409, 0x90}});
    Bytes group(6 + 14, 0);
    Put16(group, 2, 1);
    Put16(group, 4, 1);
    group[6] = dib[4], group[7] = dib[4];
    Put16(group, 6 + 4, 1);
    Put16(group, 6 + 6, dib[14]);
    Put32(group, 6 + 8, uint32_t(dib.size()));
    Put16(group, 6 + 12, 1);
    const size_t iconAt = tree.size(), groupAt = iconAt + dib.size();
    Put32(tree, 0x80, uint32_t(rva + iconAt));
    Put32(tree, 0x84, uint32_t(dib.size()));
    Put32(tree, 0x90, uint32_t(rva + groupAt));
    Put32(tree, 0x94, uint32_t(group.size()));
    tree.insert(tree.end(), dib.begin(), dib.end());
    tree.insert(tree.end(), group.begin(), group.end());

    Bytes f(raw, 0);
    f[0] = 'M', f[1] = 'Z';
    Put32(f, 0x3C, 0x40);
    f[0x40] = 'P', f[0x41] = 'E';
    Put16(f, 0x44, 0x8664);  // machine
    Put16(f, 0x46, 1);       // sections
    Put16(f, 0x54, 240);     // optional header size
    const size_t optional = 0x58;
    Put16(f, optional, 0x20B);
    Put32(f, optional + 108, 16);                            // data directories
    Put32(f, optional + 112 + 16, rva);                      // the resource directory
    Put32(f, optional + 112 + 20, uint32_t(tree.size()));
    const size_t section = optional + 240;
    std::memcpy(f.data() + section, ".rsrc", 5);
    Put32(f, section + 8, uint32_t(tree.size()));
    Put32(f, section + 12, rva);
    Put32(f, section + 16, uint32_t(tree.size()));
    Put32(f, section + 20, uint32_t(raw));
    f.insert(f.end(), tree.begin(), tree.end());
    return f;
}

Bytes Prp(const std::vector<ButtonRecord>& records, const std::vector<Bytes>& icons, uint8_t depth)
{
    PrpHeader h{};
    h.magic[0] = 'S', h.magic[1] = 'K';
    h.version = PRP_VERSION;
    h.colorBits = depth;
    h.count = uint16_t(records.size());
    Bytes f(reinterpret_cast<const uint8_t*>(&h), reinterpret_cast<const uint8_t*>(&h) + sizeof h);
    for (size_t i = 0; i < records.size(); ++i) {
        const uint8_t* r = reinterpret_cast<const uint8_t*>(&records[i]);
        f.insert(f.end(), r, r + sizeof records[i]);
        f.insert(f.end(), icons[i].begin(), icons[i].end());
    }
    return f;
}

ButtonRecord Record(const char* file, const char* params, const char* iconFile, uint16_t iconBytes)
{
    ButtonRecord r{};
    std::strncpy(r.szFile, file, sizeof r.szFile - 1);
    std::strncpy(r.szParameters, params, sizeof r.szParameters - 1);
    std::strncpy(r.szIconFile, iconFile, sizeof r.szIconFile - 1);
    r.nIconIndex = iconFile[0] ? 0 : -1;
    r.nShowCmd = 1;
    r.nIconDataSize = iconBytes;
    return r;
}

// The platform's form of a 32 x 32 icon at 24 bits (see platform/gdi/IconForm.h).
Bytes IconBlock()
{
    Bytes b = {'W', 'I', 'C', 'O', 32, 0, 32, 0, 24, 0, 0, 0};
    b.resize(12 + 32 * 32 * 3 + 32 * 4, 0x5A);
    return b;
}

// An input of fuzz_x_reply: the question (0 QueryExtension, 1 GetWindowAttributes, 2
// GetProperty, 3 GetInputFocus), the most items asked for, and the reply's bytes in hex.
Bytes XReply(uint8_t question, uint32_t maxItems, const char* hex)
{
    Bytes b(5, 0);
    b[0] = question;
    Put32(b, 1, maxItems);
    for (const char* p = hex; p[0] && p[1]; p += 2)
        b.push_back(uint8_t(std::strtoul(std::string(p, 2).c_str(), nullptr, 16)));
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string icons = root + "/fuzz_extract_icon", prps = root + "/fuzz_button_file";
    mkdir(root.c_str(), 0755);
    mkdir(icons.c_str(), 0755);
    mkdir(prps.c_str(), 0755);

    Bytes ico = Ico({Dib(16, 4), Dib(32, 8), Dib(48, 24)});
    Write(icons + "/three-images.ico", ico);
    Write(icons + "/mono.ico", Ico({Dib(32, 1)}));
    Bytes small = Dib(32, 4);
    Write(icons + "/ne-two-entries.exe", iconbombs::NeBomb(2, small, small.size()));
    Write(icons + "/elf-icons", Elf(Ico({Dib(32, 4)})));
    Write(icons + "/pe-library.dll", Pe(Dib(32, 8)));
    // Kept as regression cases, run once each but never mutated (they are large): the two
    // bombs, each asking a careless reader for tens of GiB.
    const std::string bombs = root + "/regressions";
    mkdir(bombs.c_str(), 0755);
    Write(bombs + "/bomb-ne.exe", iconbombs::NeBomb(65535));
    Write(bombs + "/bomb.ico", iconbombs::IcoBomb(65535));

    Bytes block = IconBlock();
    Write(prps + "/empty.prp", Prp({}, {}, 24));
    Write(prps + "/two-buttons.prp",
          Prp({Record("C:\\APPS\\ONE.EXE", "/x", "C:\\APPS\\ONE.ICO", uint16_t(block.size())),
               Record("Z:\\usr\\bin\\true", "a b", "", 0)},
              {block, {}}, 24));
    Write(prps + "/other-depth.prp", Prp({Record("P", "", "C:\\NONE.ICO", 4)}, {{1, 2, 3, 4}}, 4));
    Bytes cut = Prp({Record("A", "", "", 0), Record("B", "", "", 0)}, {{}, {}}, 24);
    cut.resize(12 + 518 + 100);
    Write(prps + "/cut-record.prp", cut);
    // Kept as a regression case: a text that fills its field without a zero.
    ButtonRecord full = Record("", "PARAMS", "", 0);
    std::memset(full.szFile, 'A', sizeof full.szFile);
    Write(prps + "/unterminated.prp", Prp({full}, {{}}, 24));

    const std::string fons = root + "/fuzz_fon_file";
    mkdir(fons.c_str(), 0755);
    fonbuilder::Font v2, v3;
    v2.version = 0x200;
    v2.widths = {4, 8, 17};
    std::string two = fonbuilder::File({v2, v3});
    Write(fons + "/two-fonts.fon", Bytes(two.begin(), two.end()));
    // Replies as Xvfb sent them to a client on this machine (little-endian), openbox running.
    const std::string replies = root + "/fuzz_x_reply";
    mkdir(replies.c_str(), 0755);
    Write(replies + "/query-extension-shm", XReply(0, 0, "0100010000000000018241800000000000000000000000000000000000000000"));
    Write(replies + "/query-extension-absent", XReply(0, 0, "0100020000000000000000000000000000000000000000000000000000000000"));
    Write(replies + "/root-attributes", XReply(1, 0,
        "01000300030000002100000001000001ffffffff000000000001020020000000"
        "3c0072000000000000000000"));
    Write(replies + "/net-supported", XReply(2, 4096,
        "0120050055000000040000000000000055000000000000000000000000000000"
        "06010000fb00000002010000ff00000000010000010100000401000005010000"
        "fd000000fe000000030100000901000007010000080100000f01000010010000"
        "1101000012010000130100001601000017010000180100001901000014010000"
        "230100002401000025010000260100002701000028010000290100002a010000"
        "1b0100001c0100002c0100002d0100002e0100002f0100003001000031010000"
        "3201000033010000340100003501000036010000150100003701000038010000"
        "390100003a0100003b0100003c0100003d0100003e0100003f01000040010000"
        "410100000b0100000a0100001d0100001f0100000c0100000d0100000e010000"
        "21010000220100001a01000020010000420100001e0100004301000047010000"
        "48010000440100004501000046010000490100004a0100004b0100004c010000"
        "4d0100004e0100004f0100005001000051010000"));
    Write(replies + "/utf8-property", XReply(2, 1024,
        "0108070003000000ee000000000000000a000000000000000000000000000000"
        "436c6561726c6f6f6b730000"));
    Write(replies + "/no-property", XReply(2, 1024, "0100080000000000000000000000000000000000000000000000000000000000"));
    Write(replies + "/input-focus", XReply(3, 0, "01010900000000000b0220000000000000000000000000000000000000000000"));
    return 0;
}
