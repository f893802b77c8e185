/*
 * Finds a file's owning group with stat and translates its number into a name through the system's
 * group database.
 */
#include "host/ports/device_group.h"

#include <grp.h>
#include <sys/stat.h>

namespace host {

std::optional<std::string> group_of_device(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    const group* owner = ::getgrgid(status.st_gid);
    if (owner == nullptr) {
        return std::nullopt;
    }
    // Copied, since a later getgrgid() may overwrite the result.
    return std::string(owner->gr_name);
}

}  // namespace host
