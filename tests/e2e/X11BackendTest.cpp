// The X11 backend on its own, under a private Xvfb: x11probe drives it from its standard input
// and prints the host events it hands back; the X tools act as the user and read the result.
#include <gtest/gtest.h>

#include <signal.h>

#include <sstream>

#include "Harness.h"

using e2e::Geometry;
using e2e::Harness;

namespace {

struct Event {
    std::string kind;
    int surface = 0, x = 0, y = 0, w = 0, h = 0, button = 0, vkey = 0, ch = 0;
    std::string mods;
    std::vector<std::string> files;
};

Event Parse(const std::string& line)
{
    Event e;
    std::istringstream in(line);
    std::string word;
    in >> word >> e.kind;
    while (in >> word) {
        size_t eq = word.find('=');
        std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        if (key == "files") {
            // Paths may hold spaces: the rest of the line, '|' between them.
            std::string rest;
            std::getline(in, rest);
            value += rest;
            for (size_t start = 0;;) {
                size_t bar = value.find('|', start);
                e.files.push_back(value.substr(start, bar - start));
                if (bar == std::string::npos)
                    break;
                start = bar + 1;
            }
            break;
        }
        if (key == "mods") {
            e.mods = value;
            continue;
        }
        int v = std::atoi(value.c_str());
        if (key == "surface") e.surface = v;
        else if (key == "x") e.x = v;
        else if (key == "y") e.y = v;
        else if (key == "w") e.w = v;
        else if (key == "h") e.h = v;
        else if (key == "button") e.button = v;
        else if (key == "vkey") e.vkey = v;
        else if (key == "ch") e.ch = v;
    }
    return e;
}

// One x11probe process and the events it printed.
class Probe {
public:
    Probe(Harness& h, const std::vector<std::string>& env = {}) : h_(h)
    {
        std::string path = Harness::BinPath("x11probe");
        p_ = h_.StartPiped({path}, env);
    }
    bool Running() const { return p_.pid > 0; }
    pid_t Pid() const { return p_.pid; }
    e2e::Piped& Pipe() { return p_; }
    void Do(const std::string& command) { h_.Send(p_, command); }
    int Create(const std::string& args)
    {
        Do("create " + args);
        std::string line;
        return h_.ReadLine(p_, "surface ", &line) ? std::atoi(line.c_str() + 8) : 0;
    }
    std::string Answer(const std::string& command, const std::string& prefix)
    {
        Do(command);
        std::string line;
        h_.ReadLine(p_, prefix, &line);
        return line;
    }
    // Every event printed until the probe has handled all that was asked before.
    std::vector<Event> Events()
    {
        Do("sync");
        std::vector<Event> events;
        std::string line;
        while (h_.ReadLine(p_, "", &line, 5000) && line != "synced")
            if (line.rfind("event ", 0) == 0)
                events.push_back(Parse(line));
        return events;
    }
    // The first event of a kind, waiting up to timeoutMs for it.
    bool Wait(const std::string& kind, Event* out, int timeoutMs = 5000)
    {
        bool found = false;
        Harness::WaitUntil([&] {
            for (const Event& e : Events())
                if (!found && e.kind == kind) {
                    *out = e;
                    found = true;
                }
            return found;
        }, timeoutMs);
        return found;
    }

private:
    Harness& h_;
    e2e::Piped p_;
};

std::vector<Event> OfKind(const std::vector<Event>& events, const std::string& kind)
{
    std::vector<Event> of;
    for (const Event& e : events)
        if (e.kind == kind)
            of.push_back(e);
    return of;
}

// x11probe is built with everything else; one missing is a broken build.
#define REQUIRE_PROBE(probe) ASSERT_TRUE((probe).Running()) << "x11probe is not built in " << Harness::BinPath("")

struct PresentCase {
    int scale;
    bool sharedMemory;
    bool fromSystemIni = false;  // [display] Scale= instead of $WIN16_SCALE
    // Reached over TCP, as from another machine: the server has MIT-SHM but cannot tell whose
    // our segments are, and refuses to attach them.
    bool remote = false;
};
void PrintTo(const PresentCase& c, std::ostream* os)
{
    *os << "scale " << c.scale << (c.sharedMemory ? ", shared memory" : ", no shared memory")
        << (c.fromSystemIni ? ", from SYSTEM.INI" : "") << (c.remote ? ", over TCP" : "");
}


class X11Present : public ::testing::TestWithParam<PresentCase> {};

// Pixels land where the surface is, enlarged by the scale, with shared memory or without it;
// what the program sees (screen size, pointer) stays unscaled.
TEST_P(X11Present, PixelsAndPointerFollowTheScale)
{
    const PresentCase c = GetParam();
    Harness::Options options;
    if (!c.sharedMemory)
        options.xvfbArgs = {"-extension", "MIT-SHM"};
    if (c.remote)
        options.xvfbArgs = {"-listen", "tcp"};
    Harness h(options);
    E2E_REQUIRE(h);
    if (c.fromSystemIni)
        h.WriteFile(h.Home() + "/c/WINDOWS/SYSTEM.INI", "[display]\r\nScale=" + std::to_string(c.scale) + "\r\n");
    std::vector<std::string> env;
    if (c.remote)
        env.push_back("DISPLAY=127.0.0.1" + h.Display());
    if (!c.fromSystemIni)
        env.push_back("WIN16_SCALE=" + std::to_string(c.scale));
    Probe probe(h, env);
    REQUIRE_PROBE(probe);
    const int s = c.scale;
    EXPECT_EQ(probe.Answer("screen", "screen "), "screen " + std::to_string(1024 / s) + " " + std::to_string(768 / s));

    int id = probe.Create("normal 100 80 50 40 Scaled");
    ASSERT_NE(id, 0);
    probe.Do("fill " + std::to_string(id) + " 0000FF");
    probe.Do("rect " + std::to_string(id) + " 0 0 1 1 FFFF00");
    probe.Do("rect " + std::to_string(id) + " 49 39 60 60 FF0000");  // clipped to the surface
    probe.Do("show " + std::to_string(id) + " 1");
    std::string window = h.WaitWindowNamed("Scaled");
    ASSERT_FALSE(window.empty());
    Geometry g = h.WindowGeometry(window);
    EXPECT_EQ(g.x, 100 * s);
    EXPECT_EQ(g.y, 80 * s);
    EXPECT_EQ(g.width, 50 * s);
    EXPECT_EQ(g.height, 40 * s);

    probe.Events();
    e2e::Image shot = h.Screenshot("scaled");
    ASSERT_FALSE(shot.pixels.empty());
    EXPECT_EQ(shot.At(100 * s, 80 * s), 0xFFFF00u);
    EXPECT_EQ(shot.At(100 * s + s - 1, 80 * s + s - 1), 0xFFFF00u);
    EXPECT_EQ(shot.At(100 * s + s, 80 * s + s), 0x0000FFu);
    EXPECT_EQ(shot.At(150 * s - 1, 120 * s - 1), 0xFF0000u);
    EXPECT_EQ(shot.At(150 * s - s - 1, 120 * s - s - 1), 0x0000FFu);
    EXPECT_NE(shot.At(150 * s, 120 * s - 1), 0x0000FFu);

    // The first frame of an image goes over the connection and the segment only then; the next
    // one is the first the server reads from the segment (or refuses to, from another machine).
    probe.Do("rect " + std::to_string(id) + " 20 10 30 20 00FF00");
    probe.Events();
    e2e::Image next = h.Screenshot("scaled-next");
    ASSERT_FALSE(next.pixels.empty());
    EXPECT_EQ(next.At(120 * s, 90 * s), 0x00FF00u);
    EXPECT_EQ(next.At(129 * s + s - 1, 99 * s + s - 1), 0x00FF00u);
    EXPECT_EQ(next.At(100 * s, 80 * s), 0xFFFF00u);

    // Frames that come faster than the server reads them, each changing what the one before
    // put, then a frame beside them: the last of each area is what shows.
    for (int i = 0; i < 24; ++i)
        probe.Do("rect " + std::to_string(id) + " 5 5 45 35 " + (i % 2 ? "FF00FF" : "00FFFF"));
    probe.Do("rect " + std::to_string(id) + " 10 10 20 20 FFFFFF");
    probe.Do("rect " + std::to_string(id) + " 46 0 50 4 000000");
    probe.Events();
    e2e::Image burst = h.Screenshot("scaled-burst");
    ASSERT_FALSE(burst.pixels.empty());
    EXPECT_EQ(burst.At(105 * s, 85 * s), 0xFF00FFu);
    EXPECT_EQ(burst.At(145 * s - 1, 115 * s - 1), 0xFF00FFu);
    EXPECT_EQ(burst.At(110 * s, 90 * s), 0xFFFFFFu);
    EXPECT_EQ(burst.At(146 * s, 80 * s), 0x000000u);
    EXPECT_EQ(burst.At(100 * s, 80 * s), 0xFFFF00u);

    h.Click(110 * s + s / 2, 90 * s, 1);
    Event down;
    ASSERT_TRUE(probe.Wait("down", &down));
    EXPECT_EQ(down.surface, id);
    EXPECT_EQ(down.x, 110);
    EXPECT_EQ(down.y, 90);
    EXPECT_EQ(down.button, 1);
}

INSTANTIATE_TEST_SUITE_P(ScaleAndTransport, X11Present,
                         ::testing::Values(PresentCase{1, true}, PresentCase{2, true},
                                           PresentCase{1, false}, PresentCase{3, false},
                                           PresentCase{2, true, true}, PresentCase{1, true, false, true},
                                           PresentCase{2, true, false, true}),
                         [](const auto& info) {
                             return "Scale" + std::to_string(info.param.scale) +
                                    (info.param.sharedMemory ? "Shm" : "NoShm") +
                                    (info.param.fromSystemIni ? "FromSystemIni" : "") +
                                    (info.param.remote ? "Refused" : "");
                         });

// While another client holds the server, a frame's puts wait in it unread. The next frame beside
// them changes none of the pixels the server has still to read, and goes out without waiting;
// one over them waits until the server has read them, and what shows is each area's last.
class X11HeldServer : public ::testing::TestWithParam<int> {};

TEST_P(X11HeldServer, OnlyAFrameOverPixelsNotYetReadWaits)
{
    const int s = GetParam();
    Harness h;
    E2E_REQUIRE(h);
    Probe probe(h, {"WIN16_SCALE=" + std::to_string(s)});
    REQUIRE_PROBE(probe);
    int id = probe.Create("normal 20 20 100 60 Held");
    ASSERT_NE(id, 0);
    const std::string surface = std::to_string(id);
    probe.Do("fill " + surface + " 0000FF");
    probe.Do("show " + surface + " 1");
    ASSERT_FALSE(h.WaitWindowNamed("Held").empty());
    probe.Do("rect " + surface + " 0 0 10 10 FFFFFF");  // the first frame through the segment
    probe.Events();

    e2e::Piped grab = h.StartPiped({Harness::BinPath("server-grab")});
    std::string line;
    ASSERT_TRUE(h.ReadLine(grab, "grabbed", &line));
    probe.Do("rect " + surface + " 0 0 40 30 FF0000");
    probe.Do("rect " + surface + " 50 30 90 60 00FF00");
    EXPECT_FALSE(probe.Answer("screen", "screen ").empty()) << "the frame beside waited for the server";
    probe.Do("rect " + surface + " 10 10 30 20 FFFF00");
    probe.Do("screen");
    h.Send(grab, "release");
    ASSERT_TRUE(h.ReadLine(grab, "released", &line));
    ASSERT_TRUE(h.ReadLine(probe.Pipe(), "screen ", &line));
    probe.Events();

    e2e::Image shot = h.Screenshot("held-server");
    ASSERT_FALSE(shot.pixels.empty());
    EXPECT_EQ(shot.At(20 * s, 20 * s), 0xFF0000u);
    EXPECT_EQ(shot.At(30 * s, 30 * s), 0xFFFF00u);
    EXPECT_EQ(shot.At(50 * s - 1, 40 * s - 1), 0xFFFF00u);
    EXPECT_EQ(shot.At(70 * s, 50 * s), 0x00FF00u);
    EXPECT_EQ(shot.At(65 * s, 30 * s), 0x0000FFu);
}

INSTANTIATE_TEST_SUITE_P(Scale, X11HeldServer, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

// A cursor is the picture the program gave (the probe's: black, a white inside, a transparent
// corner, the hot spot at 3, 5), enlarged by the scale, as the server shows it.
class X11Cursor : public ::testing::TestWithParam<int> {};

TEST_P(X11Cursor, ShowsThePictureEnlargedByTheScale)
{
    const int s = GetParam();
    Harness h;
    E2E_REQUIRE(h);
    Probe probe(h, {"WIN16_SCALE=" + std::to_string(s)});
    REQUIRE_PROBE(probe);
    int id = probe.Create("normal 100 80 50 40 Pointed");
    probe.Do("fill " + std::to_string(id) + " 0000FF");
    probe.Do("show " + std::to_string(id) + " 1");
    ASSERT_FALSE(h.WaitWindowNamed("Pointed").empty());
    probe.Do("cursor " + std::to_string(id) + " 1");
    h.MouseMove(120 * s, 100 * s);

    std::string expected = std::to_string(16 * s) + " " + std::to_string(16 * s) + " " +
                           std::to_string(3 * s) + " " + std::to_string(5 * s) + "\n";
    const std::string header = expected;
    for (int y = 0; y < 16 * s; ++y) {
        for (int x = 0; x < 16 * s; ++x) {
            int px = x / s, py = y / s;
            bool inside = px >= 4 && px < 12 && py >= 4 && py < 12;
            expected += px >= 11 && py < 3 ? '.' : inside ? 'o' : '#';
        }
        expected += '\n';
    }
    std::string shown;
    Harness::WaitUntil([&] {
        return h.Run({Harness::BinPath("cursor-image")}, &shown) == 0 && shown.rfind(header, 0) == 0;
    }, 5000);
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Scale, X11Cursor, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

// An area uncovered again shows the kept pixels without asking the program to draw.
TEST(X11Backend, UncoveredAreaIsRepaintedFromKeptPixels)
{
    Harness h;
    E2E_REQUIRE(h);
    Probe probe(h);
    REQUIRE_PROBE(probe);
    int below = probe.Create("normal 50 50 200 100 Below");
    probe.Do("fill " + std::to_string(below) + " 00FF00");
    probe.Do("show " + std::to_string(below) + " 1");
    int above = probe.Create("menu 60 60 50 50 Above");
    probe.Do("fill " + std::to_string(above) + " FF0000");
    probe.Do("show " + std::to_string(above) + " 1");
    probe.Events();
    EXPECT_EQ(h.Screenshot("covered").At(70, 70), 0xFF0000u);
    probe.Do("destroy " + std::to_string(above));
    std::vector<Event> events = probe.Events();
    EXPECT_EQ(h.Screenshot("uncovered").At(70, 70), 0x00FF00u);
    EXPECT_TRUE(OfKind(events, "exposed").empty());
}

struct KeyCase {
    const char* keys;  // for xdotool
    int vkey;
    int ch;            // 0: no character
    const char* mods;
};

// Keys arrive as Windows key codes with the code page 1252 character they type.
TEST(X11Backend, KeysBecomeVirtualKeysAndCharacters)
{
    const KeyCase cases[] = {
        {"a", 'A', 'a', "---"},         {"shift+a", 'A', 'A', "S--"},   {"1", '1', '1', "---"},
        {"shift+1", '1', '!', "S--"},   {"ctrl+c", 'C', 3, "-C-"},      {"alt+x", 'X', 'x', "--A"},
        {"Return", 0x0D, 0x0D, "---"},  {"Escape", 0x1B, 0x1B, "---"},  {"Tab", 0x09, 0x09, "---"},
        {"BackSpace", 0x08, 0x08, "---"}, {"space", 0x20, 0x20, "---"}, {"Delete", 0x2E, 0, "---"},
        {"Prior", 0x21, 0, "---"},      {"Next", 0x22, 0, "---"},       {"Home", 0x24, 0, "---"},
        {"End", 0x23, 0, "---"},        {"Insert", 0x2D, 0, "---"},     {"Left", 0x25, 0, "---"},
        {"Up", 0x26, 0, "---"},         {"Right", 0x27, 0, "---"},      {"Down", 0x28, 0, "---"},
        {"F1", 0x70, 0, "---"},         {"F10", 0x79, 0, "---"},        {"F12", 0x7B, 0, "---"},
        {"eacute", 0xDF, 0xE9, "---"},
    };
    Harness h;
    E2E_REQUIRE(h);
    Probe probe(h);
    REQUIRE_PROBE(probe);
    int id = probe.Create("normal 10 10 100 100 Keys");
    probe.Do("fill " + std::to_string(id) + " 808080");
    probe.Do("show " + std::to_string(id) + " 1");
    ASSERT_FALSE(h.WaitWindowNamed("Keys").empty());
    h.Click(50, 50);
    probe.Events();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.keys);
        h.Key(c.keys);
        std::vector<Event> downs = OfKind(probe.Events(), "keydown");
        ASSERT_FALSE(downs.empty());
        const Event& last = downs.back();
        EXPECT_EQ(last.surface, id);
        EXPECT_EQ(last.vkey, c.vkey);
        EXPECT_EQ(last.ch, c.ch);
        EXPECT_EQ(last.mods, c.mods);
    }
    // A modifier key is down in its own event.
    h.Key("shift");
    std::vector<Event> events = probe.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, "keydown");
    EXPECT_EQ(events[0].vkey, 0x10);
    EXPECT_EQ(events[0].mods, "S--");
    EXPECT_EQ(events[1].kind, "keyup");
    EXPECT_EQ(events[1].mods, "---");
}

// A key held down repeats as key presses alone: the one release comes when it is let go.
TEST(X11Backend, AHeldKeyRepeatsAsPressesAlone)
{
    Harness h;
    E2E_REQUIRE(h);
    Probe probe(h);
    REQUIRE_PROBE(probe);
    int id = probe.Create("normal 10 10 100 100 Repeat");
    probe.Do("fill " + std::to_string(id) + " 808080");
    probe.Do("show " + std::to_string(id) + " 1");
    ASSERT_FALSE(h.WaitWindowNamed("Repeat").empty());
    h.Click(50, 50);
    probe.Events();
    // Held for a second and a half (the hold is the input itself): the server repeats it.
    ASSERT_EQ(h.Run({"xdotool", "keydown", "a", "sleep", "1.5", "keyup", "a"}), 0);
    std::vector<Event> events = probe.Events();
    std::vector<Event> downs = OfKind(events, "keydown"), ups = OfKind(events, "keyup");
    EXPECT_GE(downs.size(), 3u) << "the held key did not repeat";
    ASSERT_EQ(ups.size(), 1u) << "a release came between the repeats";
    EXPECT_EQ(events.back().kind, "keyup");
    EXPECT_EQ(ups[0].vkey, 'A');
}

// Left, middle and right buttons carry their numbers; the wheel brings nothing; leaving all of
// our windows is one leave, moving between two of them is none; a grab sees the pointer
// everywhere.
TEST(X11Backend, ButtonsCrossingAndGrab)
{
    Harness h;
    E2E_REQUIRE(h);
    Probe probe(h);
    REQUIRE_PROBE(probe);
    int left = probe.Create("normal 100 100 100 100 Left");
    int right = probe.Create("normal 200 100 100 100 Right");
    for (int id : {left, right}) {
        probe.Do("fill " + std::to_string(id) + " 336699");
        probe.Do("show " + std::to_string(id) + " 1");
    }
    ASSERT_FALSE(h.WaitWindowNamed("Right").empty());
    h.MouseMove(150, 150);
    probe.Events();

    for (int button : {1, 2, 3, 4, 5})
        h.Click(150, 150, button);
    std::vector<Event> downs = OfKind(probe.Events(), "down");
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].button, 1);
    EXPECT_EQ(downs[1].button, 2);
    EXPECT_EQ(downs[2].button, 3);

    h.MouseMove(250, 150);
    std::vector<Event> across = probe.Events();
    EXPECT_TRUE(OfKind(across, "leave").empty());
    ASSERT_FALSE(OfKind(across, "move").empty());
    EXPECT_EQ(OfKind(across, "move").back().surface, right);

    h.MouseMove(600, 500);
    std::vector<Event> out = probe.Events();
    ASSERT_EQ(OfKind(out, "leave").size(), 1u);
    EXPECT_TRUE(OfKind(out, "move").empty());

    h.MouseMove(150, 150);
    probe.Do("grab " + std::to_string(left));
    probe.Events();
    h.MouseMove(700, 600);
    std::vector<Event> grabbed = OfKind(probe.Events(), "move");
    ASSERT_FALSE(grabbed.empty());
    EXPECT_EQ(grabbed.back().surface, left);
    EXPECT_EQ(grabbed.back().x, 700);
    EXPECT_EQ(grabbed.back().y, 600);
    probe.Do("ungrab");
    std::vector<Event> ungrabbed = probe.Events();
    EXPECT_EQ(OfKind(ungrabbed, "leave").size(), 1u);  // the pointer is outside all of ours
    h.MouseMove(710, 610);
    EXPECT_TRUE(OfKind(probe.Events(), "move").empty());
}

// Moves that pile up while the program is busy are folded into the latest, but never across a
// press or a release: a drag whose moves come in one burst after the press still reports them
// after it, so that a move loop started by the press sees where the pointer went.
TEST(X11Backend, PiledUpMovesKeepTheirPlaceAmongPresses)
{
    Harness h;
    E2E_REQUIRE(h);
    Probe probe(h);
    REQUIRE_PROBE(probe);
    int id = probe.Create("normal 100 100 200 200 Burst");
    probe.Do("fill " + std::to_string(id) + " 336699");
    probe.Do("show " + std::to_string(id) + " 1");
    ASSERT_FALSE(h.WaitWindowNamed("Burst").empty());
    h.MouseMove(120, 120);
    probe.Events();

    // The probe is held still while the user acts, so that it finds everything already queued.
    ASSERT_EQ(kill(probe.Pid(), SIGSTOP), 0);
    h.Run({"xdotool", "mousemove", "130", "130", "mousedown", "1", "mousemove", "180", "170",
           "mousemove", "190", "180", "mouseup", "1"});
    ASSERT_EQ(kill(probe.Pid(), SIGCONT), 0);
    std::string seen;
    for (const Event& e : probe.Events())
        if (e.kind == "move" || e.kind == "down" || e.kind == "up")
            seen += e.kind + "@" + std::to_string(e.x) + "," + std::to_string(e.y) + " ";
    EXPECT_EQ(seen, "move@130,130 down@130,130 move@190,180 up@190,180 ");
}

// Files dropped through XDND arrive as host paths at the drop point (unscaled); a surface that
// takes no drops is no target.
TEST(X11Backend, DropsArriveAsHostPaths)
{
    Harness h;
    E2E_REQUIRE(h);
    Probe probe(h, {"WIN16_SCALE=2"});
    REQUIRE_PROBE(probe);
    int takes = probe.Create("normal 20 20 100 100 Takes");
    int refuses = probe.Create("normal 200 20 100 100 Refuses");
    for (int id : {takes, refuses}) {
        probe.Do("fill " + std::to_string(id) + " 999999");
        probe.Do("show " + std::to_string(id) + " 1");
    }
    probe.Do("drops " + std::to_string(takes) + " 1");
    ASSERT_FALSE(h.WaitWindowNamed("Refuses").empty());
    std::string a = h.Dir() + "/with space.txt", b = h.Dir() + "/caf\xC3\xA9%.txt";
    h.WriteFile(a, "a");
    h.WriteFile(b, "b");
    std::string tool = Harness::BinPath("xdnd-drop");
    ASSERT_EQ(h.Run({tool, "90", "130", a, b}), 0);
    Event drop;
    ASSERT_TRUE(probe.Wait("drop", &drop));
    EXPECT_EQ(drop.surface, takes);
    EXPECT_EQ(drop.x, 45);
    EXPECT_EQ(drop.y, 65);
    EXPECT_EQ(drop.files, (std::vector<std::string>{a, b}));

    // A long list comes in pieces (INCR), as from a file manager with many files selected.
    std::vector<std::string> argv = {tool, "--incr", "90", "130"}, many;
    for (int i = 0; i < 300; ++i)
        many.push_back(h.Dir() + "/many/file number " + std::to_string(i) + ".txt");
    argv.insert(argv.end(), many.begin(), many.end());
    ASSERT_EQ(h.Run(argv), 0);
    ASSERT_TRUE(probe.Wait("drop", &drop));
    EXPECT_EQ(drop.files, many);

    EXPECT_EQ(h.Run({tool, "500", "100", a}), 2);
    probe.Do("drops " + std::to_string(takes) + " 0");
    EXPECT_EQ(h.Run({tool, "90", "130", a}), 2);
    EXPECT_TRUE(OfKind(probe.Events(), "drop").empty());
}

// Without a window manager a click gives the focus, and activation follows the focus.
TEST(X11Backend, WithoutWindowManagerFocusIsActivation)
{
    Harness h;
    E2E_REQUIRE(h);
    Probe probe(h);
    REQUIRE_PROBE(probe);
    int one = probe.Create("normal 100 100 100 100 One");
    int two = probe.Create("normal 300 100 100 100 Two");
    for (int id : {one, two}) {
        probe.Do("fill " + std::to_string(id) + " 123456");
        probe.Do("show " + std::to_string(id) + " 1");
    }
    ASSERT_FALSE(h.WaitWindowNamed("Two").empty());
    h.Click(150, 150);
    Event e;
    ASSERT_TRUE(probe.Wait("activated", &e));
    EXPECT_EQ(e.surface, one);
    probe.Do("activate " + std::to_string(two));
    std::vector<Event> events = probe.Events();
    ASSERT_EQ(OfKind(events, "activated").size(), 1u);
    EXPECT_EQ(OfKind(events, "activated")[0].surface, two);
    EXPECT_TRUE(OfKind(events, "deactivated").empty());

    // Wake() from the program's side comes back as one event.
    probe.Do("wake");
    EXPECT_EQ(OfKind(probe.Events(), "wake").size(), 1u);
}

// An activation asked of a window manager carries the time of the user's latest act, never 0
// (CurrentTime, which managers refuse or log as a faulty client): before any input the time the
// program started, after a click the click's.
TEST(X11Backend, ActivationRequestsCarryTheUsersTime)
{
    Harness h;
    E2E_REQUIRE(h);
    e2e::Piped manager = h.StartPiped({Harness::BinPath("netwm-watch")});
    std::string line;
    ASSERT_TRUE(h.ReadLine(manager, "ready", &line)) << "netwm-watch did not start";
    auto serverTime = [&] {
        h.Send(manager, "time");
        std::string t;
        return h.ReadLine(manager, "time ", &t) ? std::stoul(t.substr(5)) : 0ul;
    };
    auto requestTime = [&] {
        std::string a;
        if (!h.ReadLine(manager, "activate ", &a))
            return 0ul;
        size_t at = a.find("time=");
        return at == std::string::npos ? 0ul : std::stoul(a.substr(at + 5));
    };
    unsigned long started = serverTime();
    Probe probe(h);
    REQUIRE_PROBE(probe);
    // Made, shown and activated at once, as a program does at its start: the first surface is 1.
    probe.Do("create normal 100 100 100 100 One\nshow 1 1\nactivate 1");
    ASSERT_FALSE(h.WaitWindowNamed("One").empty());
    unsigned long first = requestTime();
    EXPECT_NE(first, 0ul) << "an activation with the time 0";
    EXPECT_GE(first, started);
    EXPECT_LE(first, serverTime());

    // Later events that the program sees (a property of the root changing) are no act of the
    // user's: the request after them still carries the click's time.
    unsigned long beforeClick = serverTime();
    h.Click(150, 150);
    probe.Events();
    unsigned long afterClick = serverTime();
    int two = probe.Create("normal 300 100 100 100 Two");
    probe.Do("show " + std::to_string(two) + " 1");
    ASSERT_FALSE(h.WaitWindowNamed("Two").empty());
    ASSERT_EQ(h.Run({"xprop", "-root", "-f", "_TICK", "8s", "-set", "_TICK", "1"}), 0);
    probe.Events();
    probe.Do("activate " + std::to_string(two));
    unsigned long second = requestTime();
    EXPECT_GE(second, beforeClick) << "not the time of the click";
    EXPECT_LE(second, afterClick) << "not the time of the click";
}

// A window manager that starts while the program runs is heard of by its _NET_SUPPORTED: an
// activation asked after that goes to the manager, not to the server's focus.
TEST(X11Backend, AWindowManagerStartedLaterTakesTheActivations)
{
    Harness h;
    E2E_REQUIRE(h);
    Probe probe(h);
    REQUIRE_PROBE(probe);
    int one = probe.Create("normal 100 100 100 100 One");
    probe.Do("fill " + std::to_string(one) + " 123456");
    probe.Do("show " + std::to_string(one) + " 1");
    ASSERT_FALSE(h.WaitWindowNamed("One").empty());
    probe.Events();

    e2e::Piped manager = h.StartPiped({Harness::BinPath("netwm-watch")});
    std::string line;
    ASSERT_TRUE(h.ReadLine(manager, "ready", &line)) << "netwm-watch did not start";
    probe.Events();  // the root's property changes reach the program
    probe.Do("activate " + std::to_string(one));
    EXPECT_TRUE(h.ReadLine(manager, "activate ", &line)) << "the activation did not reach the manager";
}

// A window manager's notice of the geometry a window had before the program's latest request
// (synthetic, sent after the request reached the server) is no resize of the user's: nothing
// is reported. A request the manager leaves unanswered is checked with the server after a
// while, and the geometry the window really has is reported.
TEST(X11Backend, ConfigureNoticesOfAWindowManager)
{
    for (bool refusing : {false, true}) {
        SCOPED_TRACE(refusing ? "--refuse-configure" : "--stale-notices");
        Harness h;
        E2E_REQUIRE(h);
        e2e::Piped manager =
            h.StartPiped({Harness::BinPath("netwm-watch"), refusing ? "--refuse-configure" : "--stale-notices"});
        std::string line;
        ASSERT_TRUE(h.ReadLine(manager, "ready", &line)) << "netwm-watch did not start";
        Probe probe(h);
        REQUIRE_PROBE(probe);
        int one = probe.Create("normal 100 100 100 100 One");
        probe.Do("show " + std::to_string(one) + " 1");
        std::string window = h.WaitWindowNamed("One");
        ASSERT_FALSE(window.empty());
        probe.Events();
        probe.Do("configure " + std::to_string(one) + " 100 100 200 150");
        if (!refusing) {
            ASSERT_TRUE(Harness::WaitUntil([&] { return h.WindowGeometry(window).width == 200; }, 5000));
            std::vector<Event> moved = OfKind(probe.Events(), "moved");
            EXPECT_TRUE(moved.empty()) << "a stale notice taken for a resize to " << moved[0].w << "x" << moved[0].h;
        } else {
            Event e;
            ASSERT_TRUE(probe.Wait("moved", &e)) << "the unanswered request was never checked";
            EXPECT_EQ(e.w, 100);
            EXPECT_EQ(e.h, 100);
        }
    }
}

TEST(X11Backend, NoDisplayMeansOpenFails)
{
    Harness h;
    E2E_REQUIRE(h);
    std::string out;
    EXPECT_EQ(h.Run({"env", "DISPLAY=:4095", Harness::BinPath("x11probe")}, &out), 1);
    EXPECT_NE(out.find("cannot open the display"), std::string::npos);
}

// Under openbox: placed where asked, without a frame, topmost as asked; the manager's moves,
// closes and activations come back as host events.
TEST(X11Backend, UnderWindowManager)
{
    Harness h(Harness::WithWindowManager());
    E2E_REQUIRE(h);
    Probe probe(h);
    REQUIRE_PROBE(probe);
    int bar = probe.Create("normal 100 80 122 94 Bar");
    probe.Do("fill " + std::to_string(bar) + " FF0000");
    probe.Do("show " + std::to_string(bar) + " 1");
    int other = probe.Create("normal 400 300 100 100 Other");
    probe.Do("topmost " + std::to_string(other) + " 1");
    probe.Do("fill " + std::to_string(other) + " 00FF00");
    probe.Do("show " + std::to_string(other) + " 1");
    std::string barWindow = h.WaitWindowNamed("Bar"), otherWindow = h.WaitWindowNamed("Other");
    ASSERT_FALSE(barWindow.empty());
    ASSERT_FALSE(otherWindow.empty());
    probe.Events();

    Geometry g = h.WindowGeometry(barWindow);
    EXPECT_EQ(g.x, 100);
    EXPECT_EQ(g.y, 80);
    EXPECT_EQ(g.width, 122);
    EXPECT_EQ(g.height, 94);
    EXPECT_NE(h.Property(barWindow, "_NET_FRAME_EXTENTS").find("= 0, 0, 0, 0"), std::string::npos);
    EXPECT_NE(h.Property(otherWindow, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
    EXPECT_EQ(h.Property(barWindow, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
    probe.Do("topmost " + std::to_string(other) + " 0");
    EXPECT_TRUE(Harness::WaitUntil([&] {
        return h.Property(otherWindow, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE") == std::string::npos;
    }, 3000));

    // Activation between our own windows is no deactivation.
    h.Click(150, 100);
    EXPECT_TRUE(Harness::WaitUntil([&] { return h.ActiveWindow() == barWindow; }, 3000));
    probe.Events();
    h.Activate(otherWindow);
    Event e;
    ASSERT_TRUE(probe.Wait("activated", &e));
    EXPECT_EQ(e.surface, other);
    EXPECT_TRUE(OfKind(probe.Events(), "deactivated").empty());

    // Another program's window takes the activation away.
    Probe stranger(h);
    int s = stranger.Create("normal 600 500 80 80 Stranger");
    stranger.Do("fill " + std::to_string(s) + " 0000FF");
    stranger.Do("show " + std::to_string(s) + " 1");
    std::string strangerWindow = h.WaitWindowNamed("Stranger");
    ASSERT_FALSE(strangerWindow.empty());
    h.Activate(strangerWindow);
    ASSERT_TRUE(probe.Wait("deactivated", &e));
    EXPECT_EQ(e.surface, other);
    probe.Do("activate " + std::to_string(bar));
    ASSERT_TRUE(probe.Wait("activated", &e));
    EXPECT_EQ(e.surface, bar);

    h.Run({"xdotool", "windowmove", barWindow, "300", "200"});
    ASSERT_TRUE(probe.Wait("moved", &e));
    EXPECT_EQ(e.surface, bar);
    EXPECT_EQ(e.x, 300);
    EXPECT_EQ(e.y, 200);
    EXPECT_EQ(e.w, 122);
    EXPECT_EQ(e.h, 94);
    // Our own moves do not come back as news.
    probe.Do("configure " + std::to_string(bar) + " 120 90 160 100");
    EXPECT_TRUE(Harness::WaitUntil([&] { return h.WindowGeometry(barWindow).x == 120; }, 3000));
    EXPECT_TRUE(OfKind(probe.Events(), "moved").empty());

    h.Activate(barWindow);
    h.Key("alt+F4");
    ASSERT_TRUE(probe.Wait("close", &e));
    EXPECT_EQ(e.surface, bar);
}

// A started child's first window is iconified or maximized as its show command says.
TEST(X11Backend, ShowCommandReachesChildWindow)
{
    Harness h(Harness::WithWindowManager());
    E2E_REQUIRE(h);
    Probe parent(h);
    REQUIRE_PROBE(parent);
    struct {
        int cmdShow;
        const char* title;
        const char* expect;
    } cases[] = {{2, "Minimized", "_NET_WM_STATE_HIDDEN"},
                 {6, "Minimize", "_NET_WM_STATE_HIDDEN"},
                 {3, "Maximized", "_NET_WM_STATE_MAXIMIZED_VERT, _NET_WM_STATE_MAXIMIZED_HORZ"}};
    std::vector<std::unique_ptr<Probe>> children;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        children.push_back(std::make_unique<Probe>(h));
        Probe& child = *children.back();
        parent.Do("childshow " + std::to_string(child.Pid()) + " " + std::to_string(c.cmdShow));
        parent.Events();
        int id = child.Create(std::string("normal 300 300 80 80 ") + c.title);
        child.Do("fill " + std::to_string(id) + " 00FF00");
        child.Do("show " + std::to_string(id) + " 1");
        std::string window;
        ASSERT_TRUE(Harness::WaitUntil([&] {
            std::string out;
            h.Run({"xdotool", "search", "--name", std::string("^") + c.title + "$"}, &out);
            window = out.substr(0, out.find('\n'));
            return !window.empty() && h.Property(window, "_NET_WM_STATE").find(c.expect) != std::string::npos;
        }, 5000)) << h.Property(window, "_NET_WM_STATE");
    }
}

}  // namespace
