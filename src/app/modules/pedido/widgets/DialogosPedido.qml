pragma Singleton

import QtQuick

// Makes the dialogs of the order screens. They are made here, not by the card that opens them,
// so a dialog stays whole when its card leaves the board while it is open.
QtObject {
    // Loaded on first use: a component declared here would make this singleton and the module's
    // types depend on each other.
    property Component _detalhes: null

    // The details of `item`, shown over `pai` (the window's content), working on a copy of the
    // item that lives as long as the dialog, which goes once it has nothing more to say. Open it
    // with open().
    function criarDetalhesItem(pai, item) {
        if (!_detalhes)
            _detalhes = Qt.createComponent("DetalhesItemPedidoDialog.qml")
        const dialogo = _detalhes.createObject(pai, { origem: item })
        if (!dialogo) {
            console.error(_detalhes.errorString())
            return null
        }
        dialogo.item = item.clone(dialogo)
        dialogo.encerrado.connect(function () { dialogo.destroy() })
        return dialogo
    }
}
