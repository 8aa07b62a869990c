// The Debian package as a packager ships it and a user meets it: what it declares and holds,
// and the unpacked tree (dpkg-deb -x into the test's folder, never installed) started by its
// `skimbell` command for a new user, whose bar keeps its place and its buttons across a
// restart; and the installed bar started straight from a folder its user cannot write.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "SkimbellE2e.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The package the build made with cpack ("" when there is none).
std::string BuiltPackage()
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(PACKAGE_DIR, ec))
        if (entry.path().extension() == ".deb")
            return entry.path().string();
    return "";
}

#define REQUIRE_PACKAGE(deb)                                                               \
    do {                                                                                   \
        if ((deb).empty())                                                                 \
            E2E_UNAVAILABLE("no package in " PACKAGE_DIR " (cpack needs dpkg-shlibdeps of dpkg-dev)"); \
    } while (0)

std::string Field(Harness& h, const std::string& deb, const std::string& name)
{
    std::string out;
    h.Run({"dpkg-deb", "--field", deb, name}, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The package unpacked into Dir()/root; its root.
std::string Unpack(Harness& h, const std::string& deb)
{
    std::string root = h.Dir() + "/root";
    return h.Run({"dpkg-deb", "-x", deb, root}, nullptr, 30000) == 0 ? root : "";
}

// The bar of a process: its window once it is at (x, y) (x < 0: anywhere).
std::string WaitBarOf(Harness& h, pid_t pid, int x = -1, int y = -1)
{
    std::string bar;
    Harness::WaitUntil([&] {
        for (const std::string& w : h.WindowsOf(pid)) {
            Geometry g = h.WindowGeometry(w);
            if (g.width == 198 && (x < 0 || (g.x == x && g.y == y))) {
                bar = w;
                return true;
            }
        }
        return false;
    }, 10000);
    return bar;
}

std::string WaitBoxOf(Harness& h, pid_t pid, const std::string& bar)
{
    std::string box;
    Harness::WaitUntil([&] {
        for (const std::string& w : h.WindowsOf(pid))
            if (w != bar)
                box = w;
        return !box.empty();
    }, 5000);
    return box;
}

// A click on the box's own window, then Return: its default button.
void AnswerReturn(Harness& h, const std::string& box)
{
    Geometry g = h.WindowGeometry(box);
    h.Click(g.x + 20, g.y + 50);
    h.Key("Return");
}

// Closed from the menu box with a double click, Yes answered.
void CloseBar(Harness& h, pid_t pid, const std::string& bar)
{
    Geometry g = h.WindowGeometry(bar);
    DoubleClick(h, g.x + 6, g.y + 6);
    std::string question = WaitBoxOf(h, pid, bar);
    ASSERT_FALSE(question.empty()) << "no question after the double click";
    h.Key("Return");
}

// Each test has the package the build made, unpacked into its folder.
class Package : public ::testing::Test {
protected:
    void SetUp() override
    {
        E2E_REQUIRE(h);
        deb = BuiltPackage();
        REQUIRE_PACKAGE(deb);
        root = Unpack(h, deb);
        ASSERT_FALSE(root.empty()) << "dpkg-deb -x failed";
    }

    Harness h;
    std::string deb, root;
};

TEST_F(Package, DeclaresItsDependenciesAndHoldsTheProgramsMenuEntryAndIcon)
{
    EXPECT_EQ(Field(h, deb, "Package"), "skimbell");
    EXPECT_EQ(Field(h, deb, "Version"), PACKAGE_VERSION);
    std::string depends = Field(h, deb, "Depends");
    // The session manager's libraries and FreeType are opened with dlopen, out of dpkg-shlibdeps'
    // sight; Xlib, linked in, reads its data files (error texts, key names, locales) from
    // libx11-data's; libXext is not used at all.
    for (const char* dependency : {"libc6", "libx11-data", "libsm6", "libice6", "libfreetype6", "fonts-wine"})
        EXPECT_NE(depends.find(dependency), std::string::npos) << dependency << " missing in " << depends;
    EXPECT_EQ(depends.find("libxext6"), std::string::npos) << depends;

    for (const char* program : {"SKIMBELL.EXE", "DUSKLET.EXE", "WINHELP.EXE"})
        EXPECT_EQ(access((root + "/usr/lib/skimbell/" + program).c_str(), X_OK), 0) << program;
    EXPECT_TRUE(fs::exists(root + "/usr/lib/skimbell/SKIMBELL.HLP"));
    EXPECT_EQ(access((root + "/usr/bin/skimbell").c_str(), X_OK), 0);
    // The programs ship without their debug information, which stays in the build.
    EXPECT_LT(fs::file_size(root + "/usr/lib/skimbell/SKIMBELL.EXE"), 4u << 20);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        EXPECT_NE(entry.path().extension(), ".debug") << entry.path();

    std::string desktop = Harness::ReadFile(root + "/usr/share/applications/skimbell.desktop");
    for (const char* line : {"[Desktop Entry]\n", "Type=Application\n", "Exec=skimbell\n", "Icon=skimbell\n"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line;
    // The icon theme's PNGs at their sizes (width and height in the IHDR chunk).
    for (int size : {32, 64}) {
        std::string png = Harness::ReadFile(root + "/usr/share/icons/hicolor/" + std::to_string(size) + "x" +
                                            std::to_string(size) + "/apps/skimbell.png");
        ASSERT_GE(png.size(), 24u) << size;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(static_cast<unsigned char>(png[19]), size);
        EXPECT_EQ(static_cast<unsigned char>(png[23]), size);
    }
}

// A new user (nothing in their folders) starts the bar with the command: it comes up at once,
// without a message; moved by its strip and given a button by a drop, it is closed and started
// again, and it is where it was left, with the button. Its files are in the user's own folder,
// C:\SKIMBELL of the default $WIN16_HOME, beside the link the bar was started by.
TEST_F(Package, ANewUsersBarKeepsItsPlaceAndButtonsAcrossARestart)
{
    const std::string launcher = root + "/usr/bin/skimbell";
    // The default $WIN16_HOME: $XDG_CONFIG_HOME/win16 ($XDG_CONFIG_HOME is the test's).
    const std::string folder = h.Dir() + "/xdg/win16/c/SKIMBELL";
    const std::vector<std::string> asNewUser = {"env", "-u", "WIN16_HOME", "HOME=" + h.Home(), launcher};

    pid_t pid = h.Start(asNewUser);
    std::string bar = WaitBarOf(h, pid, 50, 50);
    ASSERT_FALSE(bar.empty()) << Harness::ReadFile(h.Dir() + "/env.out");
    EXPECT_EQ(h.WindowsOf(pid).size(), 1u) << "a message at the first start";
    EXPECT_TRUE(fs::is_symlink(folder + "/SKIMBELL.EXE"));

    Drag(h, 50 + 100, 50 + 8, 50 + 100 + 150, 50 + 8 + 100);
    ASSERT_FALSE(WaitBarOf(h, pid, 200, 150).empty()) << "the strip drag did not move the bar";
    const std::string icon = h.Dir() + "/files/RED.ICO";
    h.WriteFile(icon, SolidIcon(12));
    ASSERT_EQ(h.Run({Harness::BinPath("xdnd-drop"), "220", "180", icon}), 0) << "the bar took no drop";
    std::vector<PrpButton> saved;
    EXPECT_TRUE(Harness::WaitUntil([&] {
        return ReadPrp(Harness::ReadFile(folder + "/SKIMBELL.PRP"), &saved) && saved.size() == 1;
    }, 5000));
    CloseBar(h, pid, bar);
    ASSERT_TRUE(h.Exited(pid, 5000)) << "the bar did not end after Yes";
    EXPECT_EQ(IniValue(Harness::ReadFile(folder + "/SKIMBELL.INI"), "X"), "200");
    EXPECT_TRUE(fs::is_symlink(folder + "/SKIMBELL.EXE")) << "a file of the bar's own replaced the link";

    pid = h.Start(asNewUser);
    bar = WaitBarOf(h, pid, 200, 150);
    ASSERT_FALSE(bar.empty()) << "the bar did not come back at (200, 150)";
    Image shot;
    const int iconLeft = 200 + kFrame + 3, iconTop = 150 + kFrame + kStrip + 3;
    Harness::WaitUntil([&] {
        shot = h.Screenshot("restarted");
        return AllPixels(shot, iconLeft + 8, iconTop + 8, 16, 16, VgaColour(12));
    }, 5000);
    EXPECT_TRUE(AllPixels(shot, iconLeft + 8, iconTop + 8, 16, 16, VgaColour(12))) << "the dropped file's button";
    ASSERT_TRUE(ReadPrp(Harness::ReadFile(folder + "/SKIMBELL.PRP"), &saved));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].file, DosPath(icon));
}

// The installed SKIMBELL.EXE started straight from its folder by a user who cannot write there
// (as root the test runs it as nobody; a root could write anywhere): the first settings write
// says that the settings will not be kept, once, and the bar still closes.
TEST_F(Package, AnInstalledBarItsUserCannotWriteBesideSaysSoOnce)
{
    const std::string programs = root + "/usr/lib/skimbell";
    fs::permissions(programs, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::vector<std::string> argv = {"env"};
    if (geteuid() == 0) {
        // The user's own folders, and a way through the test's folder to the programs.
        const std::string user = h.Dir() + "/nobody";
        for (const char* sub : {"", "/home", "/run"}) {
            fs::create_directories(user + sub);
            ASSERT_EQ(chown((user + sub).c_str(), 65534, 65534), 0);
        }
        chmod((user + "/run").c_str(), 0700);
        chmod(h.Dir().c_str(), 0711);
        argv.insert(argv.end(), {"HOME=" + user + "/home", "WIN16_HOME=" + user + "/home",
                                 "XDG_RUNTIME_DIR=" + user + "/run", "XDG_CONFIG_HOME=" + user + "/home",
                                 "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    argv.push_back(programs + "/SKIMBELL.EXE");
    pid_t pid = h.Start(argv);
    // No button file beside it: the message of the failed open comes first.
    std::string box = WaitBoxOf(h, pid, "");
    ASSERT_FALSE(box.empty()) << Harness::ReadFile(h.Dir() + "/env.out");
    AnswerReturn(h, box);
    std::string bar = WaitBarOf(h, pid, 50, 50);
    ASSERT_FALSE(bar.empty()) << Harness::ReadFile(h.Dir() + "/env.out");

    DoubleClick(h, 50 + 6, 50 + 6, true);  // Shift: the settings are written at once
    box = WaitBoxOf(h, pid, bar);
    ASSERT_FALSE(box.empty()) << "no message about the settings that cannot be written";
    EXPECT_NE(h.Property(box, "WM_NAME").find("Skimbell"), std::string::npos);
    h.Screenshot("settings-not-kept");
    AnswerReturn(h, box);
    EXPECT_TRUE(Harness::WaitUntil([&] { return h.WindowsOf(pid).size() == 1; }, 5000));

    // Closing writes again, and fails again, without a second message.
    CloseBar(h, pid, bar);
    EXPECT_TRUE(h.Exited(pid, 5000)) << "the bar did not end after Yes (a second message?)";
    EXPECT_FALSE(fs::exists(programs + "/SKIMBELL.INI"));
}

}  // namespace
