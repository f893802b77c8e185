// Writes the keymap of the console it is given, as the kernel hands it out entry by entry,
// and its accent table: the record that the keycode translation is tested against.
//
//   record-keymap /dev/ttyN > NAME.keymap
//
// Run it while the console is in its ordinary (Unicode) keyboard mode: in another mode the
// kernel hides the keymap's Unicode characters.
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record-keymap /dev/ttyN\n");
        return 2;
    }
    const int console = ::open(argv[1], O_RDONLY | O_NOCTTY);
    if (console < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("# the keymap of %s: 'table N' and its 256 entries, then the accents\n", argv[1]);
    for (int table = 0; table < MAX_NR_KEYMAPS; ++table) {
        kbentry entry{static_cast<unsigned char>(table), 0, 0};
        if (::ioctl(console, KDGKBENT, &entry) != 0) {
            std::perror("KDGKBENT");
            return 1;
        }
        if (entry.kb_value == K_NOSUCHMAP) {
            continue;
        }
        std::printf("table %d\n", table);
        for (int key = 0; key < NR_KEYS; ++key) {
            entry = kbentry{static_cast<unsigned char>(table), static_cast<unsigned char>(key), 0};
            ::ioctl(console, KDGKBENT, &entry);
            std::printf("%04x%c", entry.kb_value, key % 16 == 15 ? '\n' : ' ');
        }
    }
    static kbdiacrsuc accents{};
    if (::ioctl(console, KDGKBDIACRUC, &accents) == 0) {
        for (unsigned i = 0; i < accents.kb_cnt; ++i) {
            const kbdiacruc& a = accents.kbdiacruc[i];
            std::printf("accent %x %x %x\n", a.diacr, a.base, a.result);
        }
    }
    return 0;
}
