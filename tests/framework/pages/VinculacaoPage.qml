import QtQuick

Item {
    objectName: "VinculacaoPage"
}
