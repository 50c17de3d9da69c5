#pragma once

namespace skimora {

// Stands guard while the application object connects to the window system. Where no display
// can be opened Qt ends the program with an abort and a hint to reinstall it; instead the
// program says in one line on standard error that there is no display and that skimora-cli
// searches without a window, and ends with status 1. What Qt says meanwhile is held back: it goes
// out as it came once the connection stands, and is left out of the one line where there is
// none.
class WindowSystemStart {
public:
    WindowSystemStart();
    ~WindowSystemStart();
    WindowSystemStart(const WindowSystemStart&) = delete;
    WindowSystemStart& operator=(const WindowSystemStart&) = delete;

    // The application object stands: Qt's held messages go out, and later ones as usual.
    void connected();

    // The one line.
    static const char* noDisplayLine();
};

}  // namespace skimora
