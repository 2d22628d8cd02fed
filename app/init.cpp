// The start-up dialogue on the text console: credit, current N, warning, line editor, check.
#include <cmath>
#include <cstdlib>

#include "platform/console.h"
#include "platform/key_codes.h"
#include "app/program.h"
#include "app/program_options.h"
#include "model/mecanism.h"
#include "render/panou.h"

namespace {
constexpr int LINE_CHARS = 100;  // terminating zero included
}  // namespace

void init() {
    con_printf("%s\n", CREDIT);
    // %g is the stream's default floating-point form: six significant digits, no trailing zeros.
    con_printf("N=%g\n", N);
    con_write("Observatie: pentru N>11 problema nu are solutie (delta<0) !!!\n");
    con_write("Dati un nou N, sau ENTER pentru al pastra pe cel prestabilit\n:");

    char linie_n[LINE_CHARS] = {0};
    int count = 0;
    int c = 0;
    do {
        // The input row is rewritten in place after every key.
        gotoxy(1, wherey());
        delline();
        con_write(": ");
        con_write(linie_n);
        // The text given with --N comes first, as if typed.
        c = typed_dialogue_key();
        if (c < 0) c = getch();
        if (c == KEY_BACKSPACE) {
            if (count > 0) {
                count = count - 1;
                linie_n[count] = 0;
            }
        } else if (c == KEY_ENTER) {
        } else if (count < LINE_CHARS - 1) {
            // Any other byte is stored as it comes; once the line is full further bytes are
            // ignored so that the terminating zero always stays.
            linie_n[count] = static_cast<char>(c);
            count = count + 1;
        }
    } while (c != KEY_ENTER);

    if (linie_n[0] != 0) N = std::atof(linie_n);
    con_write("\n");
    con_printf(" detectat N = %g\n", N);
    delay(1500);
    // A value that is not finite ("inf", "1e999", "nan") gives no link lengths: it is refused
    // like a value that is not positive.
    if (!(N > 0) || !std::isfinite(N)) {
        con_write("Eroare: N<=0 !!!\nO tasta ...");
        getch();
        end_program(2);
    }
    init_calcule();
}
