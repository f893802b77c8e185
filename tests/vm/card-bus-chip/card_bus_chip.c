// SPDX-License-Identifier: MIT OR GPL-2.0
/*
 * A GPIO chip that behaves as the TRAVIKO card bus with a turnout card behind it, for the
 * virtual machine's cases of the gpio port backend: the program drives these lines as it
 * would drive the lines of a board wired to the bus.
 *
 * 28 lines, the card bus wired to them as on the Raspberry Pi header in the README: data
 * 0-7 on 4-11, address 0-7 on 12, 13, 16-21, control 0-3 (reset, read strobe, write
 * strobe, idle) on 22-25, the acknowledge on 26. An output drives its level; an input
 * floats, or is pulled down when its request asks for that bias, and the card sees it low.
 *
 * Where boards differ, parameters say which board the chip plays. names=plain (the
 * default) names the lines GPIO0 ... GPIO27; names=pi3 as Debian's Raspberry Pi 3 device
 * tree does (line 4 is GPIO_GCLK, 7-11 SPI_CE1_N ... SPI_SCLK). release=keep (the default)
 * leaves a released line as it stood, an output driving its level, as Debian 12's kernel
 * does on a Pi 3; release=input makes it an input again, as the Pi's driver does in newer
 * kernels and the drivers of most other boards do.
 *
 * The turnout card answers its four registers at card_address ... card_address + 3. When
 * the control lines change to the write strobe it latches the data lines into the
 * addressed register, to the read strobe it drives that register onto the data lines;
 * either way it raises the acknowledge on the ack_after-th look at the acknowledge line
 * (0: never) and keeps it up until the control lines change again. The bus reset pattern
 * clears the registers.
 *
 * What the cases read back, in /sys/module/card_bus_chip/parameters: registers, the
 * card's four registers; bus_control, the control lines as the card sees them (after a
 * run, what the released lines still drive); outputs and pulled_down, the lines that are
 * outputs and the inputs pulled down, as bit masks of the line numbers; cycles and
 * cycle_ns, how many cycles came back to the idle pattern and the nanoseconds they took in
 * all, from the first change of the address or data lines after idle to the return to idle.
 *
 * The chip is registered without an owning module, so that the module can be removed
 * while a process holds its lines: the chip then goes away under the process, as a USB
 * adapter pulled out does, and its next call on the lines fails.
 */
#include <linux/bitops.h>
#include <linux/gpio/driver.h>
#include <linux/ktime.h>
#include <linux/module.h>
#include <linux/pinctrl/pinconf-generic.h>
#include <linux/spinlock.h>
#include <linux/string.h>

#define LINE_COUNT 28
#define SIGNAL_COUNT 21
#define FIRST_DATA 0
#define FIRST_ADDRESS 8
#define FIRST_CONTROL 16
#define ACKNOWLEDGE 20

#define RESET_PATTERN 0x1
#define READ_STROBE 0x2
#define WRITE_STROBE 0xC
#define IDLE_PATTERN 0x8
#define REGISTER_COUNT 4

static int ack_after = 1;
module_param(ack_after, int, 0644);
MODULE_PARM_DESC(ack_after, "the look at the acknowledge on which the card raises it; 0: never");

static char *names = "plain";
module_param(names, charp, 0444);
MODULE_PARM_DESC(names, "the lines' names: plain (GPIOn) or pi3 (Debian's Raspberry Pi 3 device tree)");

static char *release = "keep";
module_param(release, charp, 0444);
MODULE_PARM_DESC(release, "a released line: keep (as it stood) or input");

static int card_address = 128;
module_param(card_address, int, 0444);
MODULE_PARM_DESC(card_address, "the card's bus address, 0-252");

static unsigned char registers[REGISTER_COUNT];
static int register_count = REGISTER_COUNT;
module_param_array(registers, byte, &register_count, 0444);
MODULE_PARM_DESC(registers, "the card's four output registers");

static unsigned int bus_control = IDLE_PATTERN;
module_param(bus_control, uint, 0444);
MODULE_PARM_DESC(bus_control, "the control lines as the card sees them now");

static unsigned long outputs;
module_param(outputs, ulong, 0444);
MODULE_PARM_DESC(outputs, "the lines that are outputs now, a bit each");

static unsigned long pulled_down;
module_param(pulled_down, ulong, 0444);
MODULE_PARM_DESC(pulled_down, "the lines whose pull-down bias is on, a bit each");

static unsigned long cycles;
module_param(cycles, ulong, 0444);
MODULE_PARM_DESC(cycles, "bus cycles that came back to the idle pattern");

static unsigned long cycle_ns;
module_param(cycle_ns, ulong, 0444);
MODULE_PARM_DESC(cycle_ns, "nanoseconds those cycles took in all");

/* The line of each signal: data 0-7, address 0-7, control 0-3, acknowledge. */
static const unsigned int wiring[SIGNAL_COUNT] = {
	4, 5, 6, 7, 8, 9, 10, 11,
	12, 13, 16, 17, 18, 19, 20, 21,
	22, 23, 24, 25,
	26,
};

static const char *const line_names[LINE_COUNT] = {
	"GPIO0", "GPIO1", "GPIO2", "GPIO3", "GPIO4", "GPIO5", "GPIO6",
	"GPIO7", "GPIO8", "GPIO9", "GPIO10", "GPIO11", "GPIO12", "GPIO13",
	"GPIO14", "GPIO15", "GPIO16", "GPIO17", "GPIO18", "GPIO19", "GPIO20",
	"GPIO21", "GPIO22", "GPIO23", "GPIO24", "GPIO25", "GPIO26", "GPIO27",
};

/* The names of Debian's bcm2837-rpi-3-b.dtb for the header's lines. */
static const char *const pi3_line_names[LINE_COUNT] = {
	"ID_SDA", "ID_SCL", "SDA1", "SCL1", "GPIO_GCLK", "GPIO5", "GPIO6",
	"SPI_CE1_N", "SPI_CE0_N", "SPI_MISO", "SPI_MOSI", "SPI_SCLK", "GPIO12", "GPIO13",
	"TXD1", "RXD1", "GPIO16", "GPIO17", "GPIO18", "GPIO19", "GPIO20",
	"GPIO21", "GPIO22", "GPIO23", "GPIO24", "GPIO25", "GPIO26", "GPIO27",
};

static bool release_to_input;

enum cycle { NO_CYCLE, WRITE_CYCLE, READ_CYCLE };

static struct {
	spinlock_t lock;
	unsigned long outputs; /* the lines that are outputs */
	unsigned long levels;  /* what the outputs drive */
	unsigned int control;  /* the control lines as the card last saw them */
	enum cycle cycle;
	int addressed;
	int looks;
	bool timing;
	u64 started;
} bus = {
	.lock = __SPIN_LOCK_UNLOCKED(bus.lock),
	.control = IDLE_PATTERN,
};

/* What `count` signals from `first` carry: a driven output its level, an input low. */
static unsigned int carried(unsigned int first, unsigned int count)
{
	unsigned int value = 0, bit;

	for (bit = 0; bit < count; bit++) {
		unsigned int line = wiring[first + bit];

		if (test_bit(line, &bus.outputs) && test_bit(line, &bus.levels))
			value |= 1U << bit;
	}
	return value;
}

/*
 * The card looks at the bus after lines changed; `set` holds the lines whose levels a
 * set call gave (a direction change gives none). A cycle's time starts when the address
 * or data lines are set while the bus is idle.
 */
static void card_sees_bus(unsigned long set)
{
	unsigned long address_and_data = 0;
	unsigned int control = carried(FIRST_CONTROL, 4);
	unsigned int bit;
	int offset;

	for (bit = FIRST_DATA; bit < FIRST_CONTROL; bit++)
		address_and_data |= BIT(wiring[bit]);
	if (!bus.timing && bus.control == IDLE_PATTERN && (set & address_and_data)) {
		bus.timing = true;
		bus.started = ktime_get_ns();
	}
	if (control == bus.control)
		return;
	bus.control = control;
	bus_control = control;
	bus.cycle = NO_CYCLE;
	bus.looks = 0;
	if (control == IDLE_PATTERN && bus.timing) {
		bus.timing = false;
		cycles++;
		cycle_ns += ktime_get_ns() - bus.started;
	}
	if (control == RESET_PATTERN) {
		memset(registers, 0, sizeof(registers));
		return;
	}
	if (control != WRITE_STROBE && control != READ_STROBE)
		return;
	offset = (int)carried(FIRST_ADDRESS, 8) - card_address;
	if (offset < 0 || offset >= REGISTER_COUNT)
		return;
	bus.addressed = offset;
	if (control == WRITE_STROBE) {
		registers[offset] = carried(FIRST_DATA, 8);
		bus.cycle = WRITE_CYCLE;
	} else {
		bus.cycle = READ_CYCLE;
	}
}

/* The level of a line as the PC reads it. */
static bool level_of(unsigned int line)
{
	unsigned int bit;

	if (test_bit(line, &bus.outputs))
		return test_bit(line, &bus.levels);
	if (line == wiring[ACKNOWLEDGE]) {
		int after = READ_ONCE(ack_after);

		if (bus.cycle == NO_CYCLE || after <= 0)
			return false;
		if (bus.looks < after)
			bus.looks++;
		return bus.looks >= after;
	}
	for (bit = 0; bit < 8; bit++)
		if (wiring[FIRST_DATA + bit] == line)
			return bus.cycle == READ_CYCLE && (registers[bus.addressed] & (1U << bit));
	return false;
}

static int chip_get_direction(struct gpio_chip *chip, unsigned int line)
{
	unsigned long flags;
	bool output;

	spin_lock_irqsave(&bus.lock, flags);
	output = test_bit(line, &bus.outputs);
	spin_unlock_irqrestore(&bus.lock, flags);
	return output ? GPIO_LINE_DIRECTION_OUT : GPIO_LINE_DIRECTION_IN;
}

static int chip_direction_input(struct gpio_chip *chip, unsigned int line)
{
	unsigned long flags;

	spin_lock_irqsave(&bus.lock, flags);
	clear_bit(line, &bus.outputs);
	outputs = bus.outputs;
	card_sees_bus(0);
	spin_unlock_irqrestore(&bus.lock, flags);
	return 0;
}

/* A released line, with its bias as it was. */
static void chip_free(struct gpio_chip *chip, unsigned int line)
{
	if (release_to_input)
		chip_direction_input(chip, line);
}

static int chip_set_config(struct gpio_chip *chip, unsigned int line, unsigned long config)
{
	unsigned long flags;

	switch (pinconf_to_config_param(config)) {
	case PIN_CONFIG_BIAS_PULL_DOWN:
		spin_lock_irqsave(&bus.lock, flags);
		set_bit(line, &pulled_down);
		spin_unlock_irqrestore(&bus.lock, flags);
		return 0;
	case PIN_CONFIG_BIAS_DISABLE:
	case PIN_CONFIG_BIAS_PULL_UP:
		spin_lock_irqsave(&bus.lock, flags);
		clear_bit(line, &pulled_down);
		spin_unlock_irqrestore(&bus.lock, flags);
		return 0;
	default:
		return -ENOTSUPP;
	}
}

static int chip_direction_output(struct gpio_chip *chip, unsigned int line, int value)
{
	unsigned long flags;

	spin_lock_irqsave(&bus.lock, flags);
	set_bit(line, &bus.outputs);
	outputs = bus.outputs;
	assign_bit(line, &bus.levels, value);
	card_sees_bus(0);
	spin_unlock_irqrestore(&bus.lock, flags);
	return 0;
}

static int chip_get(struct gpio_chip *chip, unsigned int line)
{
	unsigned long flags;
	bool level;

	spin_lock_irqsave(&bus.lock, flags);
	level = level_of(line);
	spin_unlock_irqrestore(&bus.lock, flags);
	return level;
}

static int chip_get_multiple(struct gpio_chip *chip, unsigned long *mask, unsigned long *bits)
{
	unsigned long flags;
	unsigned int line;

	spin_lock_irqsave(&bus.lock, flags);
	for_each_set_bit(line, mask, LINE_COUNT)
		assign_bit(line, bits, level_of(line));
	spin_unlock_irqrestore(&bus.lock, flags);
	return 0;
}

static void chip_set(struct gpio_chip *chip, unsigned int line, int value)
{
	unsigned long flags;

	spin_lock_irqsave(&bus.lock, flags);
	assign_bit(line, &bus.levels, value);
	card_sees_bus(BIT(line));
	spin_unlock_irqrestore(&bus.lock, flags);
}

/* All lines of one call change together: the card sees them once, after all changed. */
static void chip_set_multiple(struct gpio_chip *chip, unsigned long *mask, unsigned long *bits)
{
	unsigned long flags;

	spin_lock_irqsave(&bus.lock, flags);
	bus.levels = (bus.levels & ~*mask) | (*bits & *mask);
	card_sees_bus(*mask);
	spin_unlock_irqrestore(&bus.lock, flags);
}

static struct gpio_chip chip = {
	.label = "card-bus-chip",
	.owner = NULL,
	.base = -1,
	.ngpio = LINE_COUNT,
	.names = line_names,
	.can_sleep = false,
	.get_direction = chip_get_direction,
	.direction_input = chip_direction_input,
	.direction_output = chip_direction_output,
	.get = chip_get,
	.get_multiple = chip_get_multiple,
	.set = chip_set,
	.set_multiple = chip_set_multiple,
	.set_config = chip_set_config,
	.free = chip_free,
};

static int __init card_bus_chip_init(void)
{
	if (card_address < 0 || card_address > 252 || card_address % 4 != 0)
		return -EINVAL;
	if (strcmp(names, "pi3") == 0)
		chip.names = pi3_line_names;
	else if (strcmp(names, "plain") != 0)
		return -EINVAL;
	if (strcmp(release, "input") == 0)
		release_to_input = true;
	else if (strcmp(release, "keep") != 0)
		return -EINVAL;
	return gpiochip_add_data(&chip, NULL);
}

static void __exit card_bus_chip_exit(void)
{
	gpiochip_remove(&chip);
}

module_init(card_bus_chip_init);
module_exit(card_bus_chip_exit);

MODULE_DESCRIPTION("The card bus with a turnout card behind it, as a GPIO chip");
MODULE_LICENSE("Dual MIT/GPL");
