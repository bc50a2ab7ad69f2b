// The Linux program of a DOS name: the table of driver programs, the unloader and the
// stand-in of the CAD program, in the folder of the helpers (platform/dos/layout.h).
#include "tools/linux_programs.h"


#include "drivers/programs.h"
#include "platform/dos/layout.h"
#include "platform/text/cp437.h"

namespace merida::tools {

std::string linuxProgramsFolder() {
    std::string folder = dos::helperFolder();
    return folder.empty() ? "." : folder;
}

std::string linuxProgramOf(std::string_view dosName) {
    std::string name(dosName.substr(dosName.find_last_of("\\:") + 1));
    for (char& c : name) c = text::asciiUpper(c);
    std::string_view program;
    if (name == "ENTLADE.EXE") program = "entlade";
    else if (name == "MR40.EXE" || name == "MR40EMS.EXE") program = "mr40";
    for (const driver::DriverTable& d : driver::kPrograms)
        if (d.dosName == name) program = d.name;
    return program.empty() ? "" : linuxProgramsFolder() + "/" + std::string(program);
}

}  // namespace merida::tools
