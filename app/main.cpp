#include "app/Startup.h"

#include <QApplication>

// Qt 6 scales for high-DPI screens by itself, per monitor and with
// fractional factors, so nothing needs switching on before the application
// object is made.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    return startup::run(application);
}
