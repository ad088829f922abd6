// vnthost: runs the vnt plug-ins the way the compositing host does, without
// the host. See usage() for the commands.

#include "CommandLine.h"
#include "Commands.h"

#include "hostemu/ReaderDrive.h"
#include "hostemu/PluginLoader.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

// Commands other than info, write and read go to runDemo. Usage, host, too-large and load errors
// exit with ExitHostError; any other exception that leaves a command counts as a plug-in failure.
int main(int argc, char** argv)
{
    using namespace vnthost;
    // OpenCV reads and writes EXR only when this is set.
    ::setenv("OPENCV_IO_ENABLE_OPENEXR", "1", 0);
    // Help is taken only as the sole argument; in any other place it goes to parse.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
    {
        usage(std::cout);
        return ExitClean;
    }
    try
    {
        CommandLine const line = parse(argc, argv);
        if (line.command == "info")
        {
            return runInfo(line);
        }
        if (line.command == "write")
        {
            return runWrite(line);
        }
        if (line.command == "read")
        {
            return runRead(line);
        }
        return runDemo(line);
    }
    catch (UsageError const& error)
    {
        std::cerr << "vnthost: " << error.what() << "\n";
        usage(std::cerr);
        return ExitHostError;
    }
    catch (HostError const& error)
    {
        std::cerr << "vnthost: " << error.what() << "\n";
        return ExitHostError;
    }
    catch (hostemu::PictureTooLarge const& error)
    {
        std::cerr << "vnthost: " << error.what() << "\n";
        return ExitHostError;
    }
    catch (hostemu::LoadError const& error)
    {
        std::cerr << "vnthost: " << error.what() << "\n";
        return ExitHostError;
    }
    catch (std::exception const& error)
    {
        std::cerr << "vnthost: an exception reached the host: " << error.what() << "\n";
        return ExitPluginFailed;
    }
    catch (...)
    {
        std::cerr << "vnthost: an exception that is not a std::exception reached the host\n";
        return ExitPluginFailed;
    }
}
