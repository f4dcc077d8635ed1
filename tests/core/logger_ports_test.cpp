// The Com port list: the order and numbers of the devices found, their stable
// by-id names, and ports.txt pinning numbers. Pseudo-terminals stand for the
// adapters where a real device node is needed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/logger/ports.h"

namespace vnx::logger {
namespace {

namespace fs = std::filesystem;

class ComPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vnx-ports-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "pf");
    fs::create_directories(root_ / "by-id");
  }
  void TearDown() override {
    for (int fd : ptys_) close(fd);
    fs::remove_all(root_);
  }
  // A pseudo-terminal's device node, standing for an adapter.
  std::string pty() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(fd, 0);
    ptys_.push_back(fd);
    return ptsname(fd);
  }
  std::vector<ComPort> list(const std::vector<SerialDevice>& found) {
    return listComPorts(found, root_ / "pf", root_ / "by-id");
  }
  fs::path root_;
  std::vector<int> ptys_;
};

TEST_F(ComPorts, UsbAdaptersComeFirstInNumberOrder) {
  const auto ports = list({{"/dev/ttyS0", "", "", ""},
                           {"/dev/ttyUSB10", "", "", ""},
                           {"/dev/ttyACM0", "USB ACM", "Acme", "42"},
                           {"/dev/ttyUSB2", "FT232R USB UART", "FTDI", "A5028"},
                           {"/dev/ttyAMA0", "", "", ""}});
  std::vector<std::string> order;
  for (const ComPort& p : ports) order.push_back(std::to_string(p.com) + " " + p.device);
  EXPECT_EQ(order, (std::vector<std::string>{"1 /dev/ttyUSB2", "2 /dev/ttyUSB10", "3 /dev/ttyACM0",
                                             "4 /dev/ttyAMA0", "5 /dev/ttyS0"}));
  EXPECT_EQ(ports[0].description, "FT232R USB UART");
  EXPECT_EQ(ports[0].manufacturer, "FTDI");
  EXPECT_EQ(ports[0].serial, "A5028");
  EXPECT_TRUE(list({}).empty());
}

TEST_F(ComPorts, ADeviceWithAByIdLinkIsNamedByIt) {
  const std::string node = pty();
  const fs::path link = root_ / "by-id" / "usb-FTDI_FT232R_USB_UART_A5028-if00-port0";
  fs::create_symlink(node, link);
  const auto ports = list({{node, "FT232R USB UART", "FTDI", "A5028"}});
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].device, link.string());
  EXPECT_EQ(ports[0].node, node);
  // Without a platform list the by-id folder still gives the adapters.
  const auto byId = serialDevicesById(root_ / "by-id");
  ASSERT_EQ(byId.size(), 1u);
  EXPECT_EQ(byId[0].device, node);
}

TEST_F(ComPorts, PortsFilePinsNumbersAndTheDevicesFoundFillTheRest) {
  const std::string cable = pty();
  {
    std::ofstream f(root_ / "pf" / "ports.txt", std::ios::binary);
    f << "\r\n"                 // port 1 left to the devices found
      << "  /dev/ttyACM0 \r\n"  // port 2: a device also found
      << "ttyUSB7\r\n"          // not a path: ignored
      << cable << "\r\n";       // port 4: a device the system does not list
  }
  const auto ports = list({{"/dev/ttyUSB0", "", "", ""},
                           {"/dev/ttyACM0", "USB ACM", "Acme", "42"},
                           {"/dev/ttyUSB1", "", "", ""}});
  std::vector<std::string> order;
  for (const ComPort& p : ports)
    order.push_back(std::to_string(p.com) + " " + p.device + (p.fromPortsFile ? " *" : ""));
  EXPECT_EQ(order, (std::vector<std::string>{"1 /dev/ttyUSB0", "2 /dev/ttyACM0 *", "3 /dev/ttyUSB1",
                                             "4 " + cable + " *"}));
  EXPECT_EQ(ports[1].description, "USB ACM") << "a pinned device keeps what the system says";
  const auto devices = portDevices(ports);
  ASSERT_EQ(devices.size(), 20u);
  EXPECT_EQ(devices[3], cable);
  EXPECT_EQ(devices[4], "");
  EXPECT_EQ(comPortNames(devices, 3, 5),
            "Com Port 3 (/dev/ttyUSB1), Com Port 4 (" + cable + "), Com Port 5 (no serial device)");
}

TEST(ComPortItem, OutsideOneToTwentyIsPortOne) {
  EXPECT_EQ(portNumberOf(0), 1);
  EXPECT_EQ(portNumberOf(19), 20);
  EXPECT_EQ(portNumberOf(20), 1);
  EXPECT_EQ(portNumberOf(-1), 1);
}

}  // namespace
}  // namespace vnx::logger
