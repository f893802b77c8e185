#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The group that owns the device file at `path`, to tell the operator whom to join; none
// when the file or its group cannot be read.
std::optional<std::string> group_of_device(const std::string& path);

// A kind of device node the operator opens: as one line names one of them and all of them,
// and the udev rule that gives them a group.
struct DeviceNodes {
    std::string_view one;        // "the comedi device"
    std::string_view all;        // "the comedi devices"
    std::string_view udev_rule;  // KERNEL=="comedi[0-9]*", MODE="0660", GROUP="iocard"
};

// The line for an operator who may not open the node at `path` (as the line shows it):
// `cause` is the failing call and its error, " (open: Permission denied)". The advice is to
// join the group that owns the node; where root's group does (or none could be read), to
// give such nodes a group with the udev rule and join that.
std::string no_permission_advice(const DeviceNodes& nodes, std::string_view path,
                                 std::string_view cause,
                                 const std::optional<std::string>& device_group);

}  // namespace host
