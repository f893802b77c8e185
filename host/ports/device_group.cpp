/*
 * Finds the group that owns a device file and turns a refused open into advice, naming that group
 * if joining it is reasonable and a udev rule otherwise.
 */
#include "host/ports/device_group.h"

#include <grp.h>
#include <sys/stat.h>

#include "terminal/visible_text.h"

namespace host {

std::optional<std::string> group_of_device(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    // Null also when the group number has no entry in the group database. The result points to
    // storage that a later lookup may overwrite, so the name is copied out.
    const group* owner = ::getgrgid(status.st_gid);
    if (owner == nullptr) {
        return std::nullopt;
    }
    return std::string(owner->gr_name);
}

std::string no_permission_advice(const DeviceNodes& nodes, std::string_view path,
                                 std::string_view cause,
                                 const std::optional<std::string>& device_group) {
    const std::string refused = "no permission for " + std::string(nodes.one) + " " +
                                std::string(path) + std::string(cause);
    // A group such as "dialout" gets the usermod advice.
    if (device_group && *device_group != "root") {
        const std::string group = terminal::visible_text(*device_group);
        return refused + ": add the user to its group " + group + " (`sudo usermod -aG " + group +
               " $USER`, then log in again)";
    }
    return refused + ": give " + std::string(nodes.all) + " a group with a udev rule (" +
           std::string(nodes.udev_rule) + ") and add the user to that group";
}

}  // namespace host
