// The plotter programs end to end: real resident drivers on a private PC, called
// through int86 --plot as the CAD program would, their output checked byte for byte.
#include <gtest/gtest.h>
#include <termios.h>

#include <sstream>
#include <thread>

#include "tests/support/pty.h"
#include "tests/support/support.h"

namespace merida::plotter {
namespace {

using merida::test::Pc;
using merida::test::readFile;
using merida::test::RunResult;

// What the driver said as it went resident.
std::string startDriver(const Pc& pc, const std::string& program, const std::vector<std::string>& params) {
    RunResult r = pc.run(program, params);
    EXPECT_EQ(r.exitCode, 0);
    return r.out + r.err;
}

TEST(PlotterEndToEnd, HpglfileDrawingIntoAFile) {
    Pc pc;
    pc.exportToThisProcess();
    std::filesystem::create_directories(pc.c("PROJ.1"));
    std::string banner = startDriver(pc, "hpglfile", {"DATEI", "78"});
    EXPECT_NE(banner.find("*** Ausgabe erfolgt in eine Datei ***"), std::string::npos) << banner;
    std::string replies = pc.plot("78",
                                  "f\nz\ndC:\\PROJ.1\\HAUS.DWG\ni\nsp1\np1\nm100,200\nl300,400\n"
                                  "k1000,1000,100\nb5000,3000,2500,0,900\ng100,150\nn10,0\nt10,20,HAUS\nh\nm9,9\n");
    EXPECT_EQ(replies,
              "AX=0000 BX=0000 CX=0001 DX=0000 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n"
              "AX=0000 BX=0000 CX=09C4 DX=0028 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n"
              "AX=0000 BX=0000 CX=0001 DX=0000 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n");
    // The circle (25 lines) and the arc (19 lines) as the worked examples give them;
    // the file is cut at the dot of the folder name, and nothing follows 'h'.
    const std::string expected =
        "IN;SC;IP 603,521,10603,7721;SP1;PU100,200;PD300,400;PU  1100,  1000 PD;"
        "PA  1097,  1026;PA  1087,  1050;PA  1071,  1071;PA  1050,  1087;PA  1026,  1097;"
        "PA  1000,  1100;PA   974,  1097;PA   950,  1087;PA   929,  1071;PA   913,  1050;"
        "PA   903,  1026;PA   900,  1000;PA   903,   974;PA   913,   950;PA   929,   929;"
        "PA   950,   913;PA   974,   903;PA  1000,   900;PA  1026,   903;PA  1050,   913;"
        "PA  1071,   929;PA  1087,   950;PA  1097,   974;PA  1100,  1000 PU;"
        "PU  7500,  3000 PD;"
        "PA  7490,  3218;PA  7462,  3434;PA  7415,  3647;PA  7349,  3855;PA  7266,  4057;"
        "PA  7165,  4250;PA  7048,  4434;PA  6915,  4607;PA  6768,  4768;PA  6607,  4915;"
        "PA  6434,  5048;PA  6250,  5165;PA  6057,  5266;PA  5855,  5349;PA  5647,  5415;"
        "PA  5434,  5462;PA  5218,  5490;PA  5000,  5500 PU;"
        "SI      0.25,      0.25;DI  1.0,  0.0;PU10,20LBHAUS\003;PU 0,0 SP;";
    EXPECT_EQ(readFile(pc.c("PROJ.HP")), expected);
}

TEST(PlotterEndToEnd, PsplotIntoAFile) {
    Pc pc;
    pc.exportToThisProcess();
    startDriver(pc, "psplot", {"DATEI"});
    pc.plot("78", "f\ndC:\\PLAN.DWG\ni\np 6\ns3\nm100,200\nl300,400\nk1000,1000,100\nb1000,1000,100,455,1354\nh\n");
    EXPECT_EQ(readFile(pc.c("PLAN.PS")),
              "% POSTSCRIPT\n14 815 translate -90 rotate 2 setlinejoin\n"
              "/m {moveto} def /l {lineto} def /s {stroke} def /n {newpath} def\n"
              "0.25 0.25 scale n\n"
              "0 0 m 0 2212 l 3176 2212 l 3176 0 l\n"
              "closepath clip\n"
              "n\n10 setlinewidth\n"
              "s n\n[20 12] 0 setdash\n"
              "s n\n100 200 m\n300 400 l\n"
              "s n\n1000 1000 100 0 360 arc\n"
              "s n\n1000 1000 100    46   135 arc\n"
              "s showpage\r\n");
}

TEST(PlotterEndToEnd, Hi80IntoAFileWithTheExtensionCut) {
    Pc pc;
    pc.exportToThisProcess();
    startDriver(pc, "hi80", {"datei"});
    // 40 characters, the first dot at position 38: ".PLT" becomes ".PL".
    std::string replies = pc.plot("78", "z\ndC:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567.XY\ni\np 2\ns1\nm1,2\nl3,4\nk1000,1500,250\nh\nl5,5\n");
    EXPECT_EQ(replies.substr(0, 24), "AX=0000 BX=0000 CX=2710 ");
    EXPECT_EQ(readFile(pc.c("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567.PL")),
              "df\ror\rsi35\rsp 2\r\nlp 15\r\nlt 3\r\nma 1 2\r\nda 3 4\r\nca 1000 1500 250 0 3600\r\nho\r\n");
}

TEST(PlotterEndToEnd, Hpglhl8OnASecondPrinterPort) {
    Pc pc;
    pc.exportToThisProcess();
    std::string banner = startDriver(pc, "hpglhl8", {"lpt2", "7A"});
    EXPECT_NE(banner.find("*** Plotter-Interrupt auf 7AH installiert ***"), std::string::npos) << banner;
    EXPECT_NE(banner.find("*** Ausgabe erfolgt auf: LPT2 ***"), std::string::npos) << banner;
    std::string replies = pc.plot("7A", "f\ni\ns2\np 4\nm0,0\nb1000,1000,100,450,1350\nt5,6,TEXT\nh\n");
    EXPECT_EQ(replies.substr(0, 24), "AX=0000 BX=0000 CX=0000 ");
    EXPECT_EQ(replies.substr(24, 8), "DX=0002 ");
    EXPECT_EQ(readFile(pc.lpt(2)),
              "\033\rGLIN;SC;IP 603,521,10603,7721;lt 4,2.2 sp 4;pu 0,0;"
              "pu   1071,  1071 pd aa  1000,  1000,  90;pu5,6lbTEXT\003;pu 0,0 sp ex \f");
}

// The driver's standard output is a terminal here: the resident driver keeps it for
// the BEL of a printer that is not ready.
TEST(PlotterEndToEnd, HpglljNotReadyDropsTheDrawingAndRingsOnce) {
    Pc pc;
    pc.exportToThisProcess();
    std::filesystem::path sink = pc.file("spool/lj.prn");
    setenv("MERIDA_LPT1", sink.c_str(), 1);
    merida::test::Pty screen;
    int slave = ::open(screen.slaveName.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    ASSERT_EQ(pc.run("hpgllj", {"LPT1"}, slave).exitCode, 0);
    ::close(slave);
    std::string banner = screen.readFor(300);
    EXPECT_NE(banner.find("Plotter - Interrupt auf 78H"), std::string::npos) << banner;

    pc.plot("78", "f\ni\np 3\nm1,2\nl3,4\nk10,10,5\nh\n");
    std::string rang = screen.readFor(300);
    EXPECT_EQ(rang, "\a");
    EXPECT_FALSE(std::filesystem::exists(sink) && std::filesystem::file_size(sink) > 0);

    std::filesystem::create_directories(sink.parent_path());  // printer switched on
    pc.plot("78", "i\nm1,2\nh\n");
    EXPECT_EQ(screen.readFor(300), "");
    EXPECT_EQ(readFile(sink), "\033E\033&l1O\033%0BIN;SC;IP 603,521,10603,7721;SP1;LA1,4,2,4;PW.1;pu 1,2;\033%0A\033E");
}

// What the port monitor of the emulated UART recorded: the line settings the driver
// programmed last, and its bytes out and in, in order.
struct PortRecord {
    std::string line;                             // "9600 7E1"
    std::vector<std::pair<char, std::uint8_t>> bytes;  // 'o' out, 'i' in
};

PortRecord readMonitor(const std::filesystem::path& log) {
    PortRecord r;
    std::istringstream in(readFile(log));
    for (std::string word, value; in >> word && std::getline(in >> std::ws, value);) {
        if (word == "line") r.line = value;
        else r.bytes.push_back({word == "out" ? 'o' : 'i', static_cast<std::uint8_t>(std::stoi(value, nullptr, 16))});
    }
    return r;
}

TEST(PlotterEndToEnd, HpglplotStopsOnXoffInTheMiddleOfALineAndResumesOnXon) {
    Pc pc;
    pc.exportToThisProcess();
    merida::test::Pty plotter;
    setenv("MERIDA_COM1", plotter.slaveName.c_str(), 1);
    std::filesystem::path log = pc.file("com1.log");
    setenv("MERIDA_COM1_MONITOR", log.c_str(), 1);
    startDriver(pc, "hpglplot", {"COM1"});
    unsetenv("MERIDA_COM1_MONITOR");
    {
        // 9600 baud and no kernel flow control, as the tty holds them. A pseudo-terminal
        // forces 8 data bits without parity on every tcsetattr; 7E1 is what the driver
        // programmed, read from the port monitor below.
        termios t{};
        int fd = ::open(plotter.slaveName.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        ::close(fd);
        EXPECT_EQ(cfgetospeed(&t), B9600);
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
        EXPECT_FALSE(t.c_cflag & CRTSCTS);
    }
    const std::string init = "\033.(;\033.I81;;17:\033.N;19:IN;SC;IP 603,521,10603,7721;";
    const std::string drawing = init + "pu 100,200;";
    std::string replies;
    std::thread cad([&] { replies = pc.plot("78", "i\nm100,200\n"); });

    // The plotter answers the fourth byte with XOFF and, once the stream has stood
    // still for a while, with XON.
    std::string got = plotter.readBytes(4, 3000);
    plotter.send(0x13);
    got += plotter.readFor(300);
    EXPECT_EQ(plotter.readFor(300), "");  // stays stopped
    plotter.send(0x11);
    got += plotter.readBytes(drawing.size() - got.size(), 3000);
    cad.join();
    EXPECT_EQ(got, drawing);

    // The driver's side of it: once it has taken the XOFF from the receive buffer, not
    // one more byte goes out until it has taken the XON; the XOFF came in the line.
    PortRecord port = readMonitor(log);
    EXPECT_EQ(port.line, "9600 7E1");
    std::string out, before;
    bool stopped = false, xoff = false, xon = false;
    for (auto [dir, b] : port.bytes) {
        if (dir == 'i' && b == 0x13) {
            stopped = xoff = true;
            before = out;
        } else if (dir == 'i' && b == 0x11) {
            stopped = false;
            xon = xoff;
        } else if (dir == 'o') {
            EXPECT_FALSE(stopped) << "byte " << out.size() << " went out after the XOFF";
            out.push_back(static_cast<char>(b));
        }
    }
    EXPECT_TRUE(xoff && xon);
    EXPECT_EQ(out, drawing);
    EXPECT_GE(before.size(), 4u);
    EXPECT_LT(before.size(), init.size()) << "the XOFF came after the line";
    RecordProperty("bytes_before_xoff", static_cast<int>(before.size()));
}

}  // namespace
}  // namespace merida::plotter
