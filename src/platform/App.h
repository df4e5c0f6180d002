#pragma once
// Program-wide services: titles, the program's folder, ending the program,
// the hourglass pointer and twips.

#include <QIcon>
#include <QString>
#include <functional>

namespace Platform {

// "财务处理": the title of message boxes that give none.
QString appTitle();
// What every window shares, set once at start (main and the tests): the
// Chinese (China) locale, so that date pickers and calendars are Chinese and
// show the short date whatever the machine's locale, and the client's icon
// as every window's icon; freed memory kept for the next list.
void setUpApplication();
// The client's icon.
QIcon appIcon();
// The short date: "yyyy/M/d".
QString shortDateFormat();

// The running program file's name without extension (title of trapped errors).
QString exeBaseName();
// The program's folder (MDI.BMP, Command.Dll, written files). Tests point it
// at a temporary folder.
QString programFolder();
void setProgramFolder(const QString& folder);
// The path of a file in the program's folder.
QString programFile(const QString& name);

int versionMajor();
int versionMinor();
int versionRevision();

// Ends the program at once (open screens are not asked). Tests replace the
// ending with a recorder so the test process goes on; callers therefore
// return right after calling it.
void EndProgram();
// Installs a handler that runs instead of exiting.
void setEndHandler(std::function<void()> handler);
// Work for the end of the program (the embedded file's upkeep): it runs
// once, when EndProgram is called or when the program returns from its
// event loop (runEndingWork), before the program exits.
void setEndingWork(std::function<void()> work);
void runEndingWork();

// Twips: 15 per pixel.
constexpr int TwipsPerPixel = 15;
constexpr int toPixels(double twips)
{
    return static_cast<int>(twips / TwipsPerPixel + (twips >= 0 ? 0.5 : -0.5));
}
constexpr int toTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

// The hourglass pointer for the time the object lives.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
    // Sets the pointer back to normal while a box waits for the user.
    class suspend {
    public:
        suspend();
        ~suspend();

    private:
        int depth_;
    };
    static int depth();
};

} // namespace Platform
