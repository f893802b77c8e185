/*
 * Holds the whole --help text as one fixed string, of which each call returns a fresh copy.
 * Nothing in it is computed: option names, defaults, ranges and exit statuses are typed out, while
 * the values the program works with stand in CommandLine and the settings structs. No compile-time
 * check ties the two together, so a changed default, such as printer_path or the GPIO chip, has to
 * be changed here by hand too. The option list also fixes an order: options_taken() promises the
 * same one, so a new option goes to the same place in both.
 */
#include "cli/command_line.h"

namespace cli {

std::string help_text() {
    // A raw string, so quotes, line breaks and the backslash in the GPIO example reach the
    // terminal as typed; the text must not contain a closing parenthesis directly followed by a
    // double quote, which would end the literal. It starts on the line of the opening delimiter to
    // avoid an empty first line, and its last line break leaves the shell prompt on a line of its
    // own. The example --simul holds only while no other long name begins that way: --sim alone
    // fits four names of this list, and OptionReader refuses it as ambiguous.
    return R"(Usage: weichentest [OPTION]...
Test the turnout card "Varevizoradi DI" of the TRAVIKO model-railway control
system through the 8255 PIO card in this PC, straight from a board's GPIO
lines, or on a built-in simulated card.

The program asks for the I/O base address of the PIO card (Enter takes 528)
and the bus address of the turnout card (Enter takes 128), resets the card bus
and then switches the 32 outputs one after the other: each Enter switches the
next output, and the status grid shows the output switched last. Escape ends
the test.

Options (a value may also follow as the next word, --trace FILE; a long option
may be cut short where no other one begins the same, --simul; and -- ends the
options):
  --io=direct|devport|comedi|gpio|sim
                           how to reach the I/O ports: direct port instructions
                           (x86, needs root or the capability cap_sys_rawio),
                           /dev/port (root's device: needs root, or both
                           cap_sys_rawio and cap_dac_override), an 8255 board
                           through the kernel's comedi drivers (needs only the
                           right to open its device), 21 GPIO lines wired to
                           the card bus in place of the 8255 (needs only the
                           right to open the GPIO chip), or the simulated
                           cards; default on x86: direct where available, else
                           devport; other processors have no I/O ports, and
                           there --io=direct and devport are refused and
                           --io must be given
  --comedi-device=PATH     the comedi device of the 8255 board (default
                           /dev/comedi0)
  --comedi-subdevice=N     its subdevice for the 8255 (default: the first
                           digital I/O subdevice of 24 channels)
  --comedi-pio-base=N      the base, 528-796, at which the program sees that
                           8255 and which screen 1 confirms (default 528)
  --gpio-chip=NAME|PATH    the GPIO chip of the lines (default gpiochip0): a
                           name in /dev, the path of its device, or its label
                           (pinctrl-rp1 on a Raspberry Pi 5)
  --gpio-lines=LIST        the chip's 21 lines the card bus is wired to, by
                           number or name, separated by commas, in the order
                           data 0-7, address 0-7, control 0-3, acknowledge
                           (no default: every wiring differs)
  --gpio-pio-base=N        the base, 528-796, at which the program sees those
                           lines and which screen 1 confirms (default 528)
  --simulate               the same as --io=sim
  --sim-pio-base=N         base port of the simulated PIO card (default 528);
                           other ports read 255, as a PC's empty bus
  --sim-card-address=N     bus address of the simulated turnout card, 0-252 in
                           steps of 4 (default 128); it answers its four
                           registers N..N+3
  --sim-ack-after=N        the simulated card acknowledges on the Nth read of
                           port C in a bus cycle (default 1); 0: never
  --trace=FILE             append one line per port access to FILE:
                           "out PORT VALUE" or "in PORT VALUE", decimal; a
                           FIFO needs its reader first
  --waveform=FILE          write the card bus to FILE as a Value Change Dump
                           (.vcd) for GTKWave or PulseView: one signal per
                           bus line, one time step per port access, in ns
                           from the first; FILE is written anew
  --printer=PATH           target of the printer echo (default /dev/lp0); a
                           name outside /dev that is not there is made as a
                           file; a printer that takes nothing for 10 s is
                           "Device timeout"
  --scan                   instead of the test, look for turnout cards on the
                           card bus: one read cycle at every card address
                           0-252, never a write, so no output switches;
                           prints one line per card address that answers and
                           a summary; first it checks that a PIO card is at
                           the base; Ctrl+C ends it
  --pio-base=N             the base of the PIO card the scan reads through,
                           528-796 (default 528)
  --step-every=SECONDS     hands-free test: step to the next output by itself
                           whenever SECONDS (0.2 to 60, such as 0.5) pass
                           without a step; Enter still steps at once, and a
                           halt (Ctrl+NumLock) holds the stepping until the
                           next key, which starts the interval again
  -h, --help               show this help and exit
  --version                show the version, the copyright and the licence,
                           and exit

8255 boards through comedi (--io=comedi):
  A PCI or PCIe board's comedi driver (8255_pci and others) loads by itself
  and makes /dev/comediN. An ISA card needs, as root:
    modprobe comedi comedi_num_legacy_minors=4; modprobe 8255
    comedi_config /dev/comedi0 8255 0x210        (the card's base address)
  Debian gives the comedi devices to the group iocard: add the operator to it
  (usermod -aG iocard NAME). No root and no capability is needed then.
  comedi_board_info /dev/comedi0 lists the board's subdevices.

The card bus on GPIO lines (--io=gpio):
  Wire data 0-7 (the 8255's PA0-PA7), address 0-7 (PB0-PB7), control 0-3
  (PC0-PC3: reset, read strobe, write strobe, idle) and the acknowledge (PC4)
  to 21 lines of one GPIO chip, and ground to ground. The 8255 drives and
  expects 5 V TTL levels; most boards' GPIO lines are 3.3 V and not 5 V
  tolerant: put level shifters between the board and the card bus. The
  acknowledge, and the data lines while they are inputs, are pulled down.
  A Raspberry Pi's 40-pin header, lines 4-13 and 16-26 by number (their
  names differ between device trees):
    weichentest --io=gpio \
      --gpio-lines=4,5,6,7,8,9,10,11,12,13,16,17,18,19,20,21,22,23,24,25,26
  On a Raspberry Pi 5 add --gpio-chip=pinctrl-rp1. The chip's group (gpio on
  Raspberry Pi OS; elsewhere a udev rule) is all the operator needs.
  gpiodetect lists the chips, gpioinfo their lines.

Examples:
  weichentest --scan --pio-base=768   which card addresses answer through the
                                      PIO card at 768 (exit 0: some did)
  weichentest --step-every=2          the test, one output every 2 seconds

Keys:
  Enter, Escape            step to the next output / end the test
  Ctrl+Break               stop the program; while halted, end the halt (also
                           Ctrl+ScrollLock or Ctrl+Pause; on terminals that
                           report only characters: Ctrl+F12; or send SIGINT:
                           kill -INT)
  Ctrl+NumLock             halt the program until the next key (fallback:
                           Ctrl+F11)
  Ctrl+PrtSc               printer echo on or off (fallback: Ctrl+F10)
  The address entries take the usual editing keys: Left, Right, Home, End,
  Ins (overwrite/insert), Del, Backspace (also Ctrl+H), Esc (erase the line),
  Ctrl+Left and Ctrl+Right (word by word), Tab.
  On the Linux text console the program reads the keyboard itself, through the
  console's keymap: every key works as on the PC. After kill -KILL there, get
  the keyboard back with kbd_mode -u -C /dev/ttyN (or Alt+SysRq+R).

Exit status:
  0    the test ended normally, or was stopped with Ctrl+Break; with --scan:
       at least one card answered
  1    the card did not acknowledge a bus cycle (card or interface faulty);
       with --scan: no card answered at all, or no PIO card is at the base
  2    the program could not start (bad option, no access to the ports, to
       the comedi device or to the GPIO lines, a trace or waveform file that
       cannot be written)
  3    as 0, but an output was lost in part or whole: lines of the trace, the
       waveform, the scan's result, this help (a line on stderr says which);
       any other status stands before it
  255  a run-time error was reported, or the port access failed in the run
  128+N ended by signal N (SIGTERM, SIGHUP, SIGQUIT); every other signal
       that ends a process gives the terminal back, then the program dies of it
)";
}

}  // namespace cli
