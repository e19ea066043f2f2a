#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace ColetaDados {

// The system information structure (type 1) of the firmware's SMBIOS tables: what wmic reports as
// the product UUID, the serial number and the manufacturer, read without wmic.
struct SistemaSmbios {
    QString fabricante;
    QString serial;
    // As wmic prints it: upper case, the first three fields in the byte order SMBIOS 2.6 defines.
    QString uuid;
};

// From the structure table (the data after the 8-byte header GetSystemFirmwareTable('RSMB')
// returns). None when the table holds no whole type 1 structure.
std::optional<SistemaSmbios> sistemaSmbios(const QByteArray &tabela);

} // namespace ColetaDados
