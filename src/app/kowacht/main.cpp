// kowacht: the duplicate search of Kopienwacht for scripts and servers.
#include "app/kowacht/run.h"
#include "fs/console.h"
#include "fs/descriptor_limits.h"

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    kw::fs::raiseOpenFileLimit(); // it starts no other program
    kw::fs::prepareStandardStreams();
    std::vector<std::string> arguments = kw::fs::programArguments(argc, argv);
    std::vector<char *> pointers;
    for (std::string &argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return kw::app::runKowacht(static_cast<int>(arguments.size()), pointers.data());
}
