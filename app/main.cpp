#include "app/Startup.h"

// Qt 6 scales for high-DPI screens by itself, per monitor and with
// fractional factors, so nothing needs switching on before the application
// object is made.
int main(int argc, char **argv)
{
    return startup::launch(argc, argv);
}
