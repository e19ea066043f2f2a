#pragma once

#include "app/shared/database/local/database_local.h"

namespace AppStartup {
// Every table of the local file, from the modules that keep one, in creation order.
QList<LocalTableSchema> tabelasLocais();
// Runs the application: toolkit, fonts, locale, local database, then the screens.
int run(int argc, char *argv[]);
// Poppins and the icon fonts from the resources, Poppins as the application font.
void loadFonts();
} // namespace AppStartup
