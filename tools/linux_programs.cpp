// The Linux program of a DOS name: the table of driver programs, the unloader and the
// stand-in of the CAD program, in the folder of the running program.
#include "tools/linux_programs.h"

#include <filesystem>

#include "drivers/programs.h"
#include "platform/text/cp437.h"

namespace merida::tools {

std::string linuxProgramsFolder() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "." : self.parent_path().string();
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
