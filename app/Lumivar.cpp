// The program block: initialise the application, create the main window from
// its stored layout and run the event loop until the window closes.
#include <malloc.h>

#include <cstdio>

#include "BatchMode.h"
#include "Forms.h"
#include "Platform.h"
#include "ProgramIcon.h"
#include "SysUtils.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    // Blocks from 256 KiB on are mappings of their own, whatever was freed
    // before: otherwise the C library raises that limit as the program runs
    // and serves big blocks of this thread from its heap, and the half of a
    // big log indexed on this thread took half as long again as the half on
    // the second thread (a 3 GB log opened in 1.9 s instead of 1.45 s).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    const TCommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.Request != TCommandLine::Run) {
        std::fputs((commandLine.Request == TCommandLine::Help ? HelpText() : VersionText()).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!commandLine.Error.empty()) {
        std::fprintf(stderr, "lumivar: %s\n%s", commandLine.Error.c_str(), UsageText().c_str());
        return 1;
    }
    if (commandLine.Batch) return RunBatch(commandLine, argc, argv);
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "lumivar: no display available; use --batch to run without one\n%s", UsageText().c_str());
        return 1;
    }
    StartPlatform(argc, argv, TPlatformMode::Desktop);
    if (commandLine.ClassicPalette) UseClassicPalette();
    TForm1::SetStartupFileName(FileNameFromBytes(commandLine.FileName));

    Application->Initialize();
    UseProgramIcon();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(Form1);
    Application->Run();

    Application->Free();
    StopPlatform();
    return 0;
}
