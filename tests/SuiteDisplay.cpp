#include "SuiteDisplay.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Displays are tried from here on: well above the low numbers desktops and
// other programs' virtual servers take (xvfb-run starts at 99).
constexpr int firstDisplay = 200;
constexpr int displaysTried = 100;
// A loaded machine can take seconds to bring a server up.
constexpr int readyTimeoutMs = 30000;
// What the child writes in place of a display number when Xvfb cannot be run at all.
constexpr char execFailedMark = '!';

std::string readAll (int fd)
{
    std::string text;
    char chunk[512];
    lseek (fd, 0, SEEK_SET);
    for (ssize_t n; (n = read (fd, chunk, sizeof (chunk))) > 0;)
        text.append (chunk, (size_t) n);
    return text;
}

// Reads the readiness line Xvfb writes to -displayfd; empty if it exits (or
// the time runs out) first.
std::string readReadyLine (int fd)
{
    std::string line;
    char c = 0;
    while (line.empty() || line.back() != '\n')
    {
        pollfd ready { fd, POLLIN, 0 };
        if (poll (&ready, 1, readyTimeoutMs) <= 0 || read (fd, &c, 1) != 1)
            return {};
        line += c;
    }
    line.pop_back();
    return line;
}
} // namespace

SuiteDisplay::SuiteDisplay()
{
    // The processes of a parallel run start at different places in the range,
    // so they seldom race for the same display; a lost race costs one retry.
    const int offset = (int) (getpid() % displaysTried);
    for (int i = 0; i < displaysTried; ++i)
    {
        const auto attempt = startOn (firstDisplay + (offset + i) % displaysTried);
        if (attempt == Attempt::started)
        {
            setenv ("DISPLAY", displayName.c_str(), 1);
            return;
        }
        if (attempt == Attempt::cannotRun)
            return;
    }
}

SuiteDisplay::~SuiteDisplay()
{
    if (! isRunning())
        return;
    kill (server, SIGTERM);
    waitpid (server, nullptr, 0);
}

SuiteDisplay::Attempt SuiteDisplay::startOn (int display)
{
    const std::string number = ":" + std::to_string (display);
    int ready[2];
    if (pipe2 (ready, O_CLOEXEC) != 0)
    {
        failure = std::string ("no pipe: ") + std::strerror (errno);
        return Attempt::cannotRun;
    }
    const std::string readyFd = std::to_string (ready[1]);
    // Xvfb's messages, kept to say why it did not start.
    const int messages = memfd_create ("xvfb-messages", MFD_CLOEXEC);

    // No GLX: nothing under test draws with OpenGL, and without it the
    // server starts in half the time (every test process starts one).
    std::vector<const char*> arguments { "Xvfb", number.c_str(), "-displayfd", readyFd.c_str(), "-screen", "0", "1920x1200x24",
                                         "-nolisten", "tcp", "-extension", "GLX", nullptr };
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
    {
        // The server ends with the test process, however that ends.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (1);
        fcntl (ready[1], F_SETFD, 0);
        const int quiet = messages >= 0 ? messages : open ("/dev/null", O_WRONLY);
        dup2 (quiet, STDOUT_FILENO);
        dup2 (quiet, STDERR_FILENO);
        execvp ("Xvfb", const_cast<char* const*> (arguments.data()));
        const std::string why = execFailedMark + std::string (std::strerror (errno)) + "\n";
        [[maybe_unused]] const auto written = write (ready[1], why.data(), why.size());
        _exit (127);
    }
    close (ready[1]);

    const auto line = child > 0 ? readReadyLine (ready[0]) : std::string();
    close (ready[0]);

    auto attempt = Attempt::started;
    if (child < 0)
    {
        failure = std::string ("cannot start a process: ") + std::strerror (errno);
        attempt = Attempt::cannotRun;
    }
    else if (! line.empty() && line.front() != execFailedMark)
    {
        server = child;
        displayName = number;
    }
    else
    {
        kill (child, SIGTERM);
        waitpid (child, nullptr, 0);
        if (! line.empty())
        {
            failure = "Xvfb cannot be run: " + line.substr (1);
            attempt = Attempt::cannotRun;
        }
        else
        {
            // Its last lines say why (a display in use, too).
            auto text = messages >= 0 ? readAll (messages) : std::string();
            text.erase (0, text.size() - std::min (text.size(), (size_t) 400));
            failure = "Xvfb " + number + " did not start: " + text;
            attempt = Attempt::displayUnusable;
        }
    }
    if (messages >= 0)
        close (messages);
    return attempt;
}
