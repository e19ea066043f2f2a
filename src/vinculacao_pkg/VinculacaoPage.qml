pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Tavrik.Utils
import Tavrik.Vinculacao

// The pairing screen. Step 1 asks for the company's CPF or CNPJ; step 2 shows the pairing code,
// its QR code and a countdown that renews the code when it runs out. The application supplies the
// product's name, logo and background, what to do with the finished pairing and how to show a
// failure.
FocusScope {
    id: root

    required property string title
    required property url logo
    required property url background
    // Receives the pairing once the back office confirms the code.
    property VinculacaoHandler vinculacaoHandler: null
    // function (message, stackTrace): shows the failure of a code request.
    property var errorHandler: null
    property int aplicativo: AplicativoVinculadoEnum.tavrik
    // The application's own colours; the package's theme gives the defaults.
    property color primaryColor: VinculacaoTema.primaria
    property color errorColor: VinculacaoTema.erro

    readonly property VinculacaoController controller: controller

    // The "Vincular" command: button and Enter.
    function vincular() {
        controller.vincular(documentoField.text)
    }

    focus: true
    Keys.onReturnPressed: vincular()
    Keys.onEnterPressed: vincular()
    Component.onCompleted: forceActiveFocus()

    VinculacaoController {
        id: controller
        handler: root.vinculacaoHandler
        aplicativo: root.aplicativo
        onFalhou: (mensagem, stackTrace) => {
            if (typeof root.errorHandler === "function")
                root.errorHandler(mensagem, stackTrace)
            else
                console.warn(mensagem)
        }
    }

    CpfCnpjTextInputFormatter {
        id: formatter
    }

    Rectangle {
        anchors.fill: parent
        color: root.primaryColor
    }

    // Four square tiles per row, as many rows as the screen needs, drawn in white at 20 %.
    Item {
        id: tiles

        readonly property real tile: width / 4

        anchors.fill: parent
        opacity: VinculacaoTema.opacidadeMosaico
        layer.enabled: true
        layer.effect: ColorOverlay {
            color: VinculacaoTema.mosaico
        }

        Grid {
            columns: 4

            Repeater {
                model: tiles.tile > 0 ? 4 * Math.ceil(tiles.height / tiles.tile) : 0

                Image {
                    width: tiles.tile
                    height: tiles.tile
                    source: root.background
                    sourceSize.width: tiles.tile
                    sourceSize.height: tiles.tile
                    fillMode: Image.PreserveAspectCrop
                    clip: true
                    smooth: true
                }
            }
        }
    }

    // Full width, centred, as tall as its content allows; the content scrolls inside its margins
    // when the window is too low.
    Rectangle {
        id: panel

        objectName: "vinculacaoPanel"
        width: root.width
        height: Math.min(root.height, content.implicitHeight + 80)
        anchors.centerIn: parent
        color: VinculacaoTema.painel

        Flickable {
            id: scroller

            objectName: "vinculacaoScroller"
            anchors.fill: parent
            anchors.leftMargin: 32
            anchors.rightMargin: 32
            anchors.topMargin: 40
            anchors.bottomMargin: 40
            contentWidth: width
            contentHeight: content.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: content

                width: scroller.width
                spacing: 0

                Image {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredHeight: 120
                    Layout.preferredWidth: implicitHeight > 0 ? 120 * implicitWidth / implicitHeight : 120
                    source: root.logo
                    sourceSize.height: 120
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 16
                    Layout.maximumWidth: content.width
                    text: root.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: VinculacaoTema.fonteTitulo
                    color: VinculacaoTema.texto
                }

                // Step 1: the document.
                ColumnLayout {
                    id: primeiraEtapa

                    objectName: "primeiraEtapa"
                    visible: controller.etapa === 1
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 32
                    Layout.fillWidth: false
                    Layout.preferredWidth: Math.min(350, content.width)
                    spacing: 16

                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: primeiraEtapa.width
                        text: "Insira os dados para vincular o aplicativo."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: VinculacaoTema.fonteTexto
                        color: VinculacaoTema.texto
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4

                        TextField {
                            id: documentoField

                            objectName: "documentoField"
                            readonly property bool hasError: controller.erroDocumento !== ""

                            Layout.fillWidth: true
                            enabled: !controller.loading
                            focus: true
                            placeholderText: "Digite o CPF ou CNPJ"
                            placeholderTextColor: VinculacaoTema.dica
                            color: enabled ? VinculacaoTema.texto : VinculacaoTema.textoDesabilitado
                            font.pixelSize: VinculacaoTema.fonteTexto
                            inputMethodHints: Qt.ImhDigitsOnly
                            selectByMouse: true
                            leftPadding: 16
                            rightPadding: 16
                            topPadding: 12
                            bottomPadding: 12
                            topInset: 0
                            bottomInset: 0
                            verticalAlignment: TextInput.AlignVCenter
                            Material.accent: root.primaryColor

                            background: Rectangle {
                                implicitHeight: VinculacaoTema.alturaCampo
                                radius: VinculacaoTema.raioCampo
                                color: VinculacaoTema.campo
                                border.width: documentoField.activeFocus ? 2 : 1
                                border.color: documentoField.hasError ? root.errorColor
                                              : documentoField.enabled ? VinculacaoTema.texto
                                              : VinculacaoTema.textoDesabilitado
                            }

                            // The field as it was before the edit being formatted: its text and
                            // where the caret stood (Delete leaves it in place, Backspace moves
                            // it, and only that tells them apart), and whether the edit replaces
                            // text, which no Delete or Backspace does: text was selected, or an
                            // input method's text arrived. Qt signals textEdited before the new
                            // caret and selection, except for an input method's text, for which
                            // it moves the caret first, with the text already new.
                            property string textoAntes: ""
                            property int caretAntes: 0
                            property bool substituicao: false

                            function lembrar() {
                                textoAntes = text
                                caretAntes = cursorPosition
                                substituicao = selectionStart !== selectionEnd
                            }

                            onTextChanged: lembrar()
                            onCursorPositionChanged: {
                                if (text === textoAntes)
                                    lembrar()
                                else
                                    substituicao = true
                            }
                            onSelectionStartChanged: if (text === textoAntes) lembrar()
                            onSelectionEndChanged: if (text === textoAntes) lembrar()

                            onTextEdited: {
                                const masked = formatter.apply(textoAntes, text, cursorPosition,
                                                               caretAntes, substituicao)
                                text = masked.text
                                cursorPosition = masked.cursor
                            }
                        }

                        Text {
                            objectName: "documentoErro"
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            visible: documentoField.hasError
                            text: controller.erroDocumento
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: VinculacaoTema.fonteErro
                            color: root.errorColor
                        }
                    }

                    AbstractButton {
                        id: vincularButton

                        objectName: "vincularButton"
                        Layout.alignment: Qt.AlignRight
                        implicitWidth: implicitContentWidth + leftPadding + rightPadding
                        implicitHeight: VinculacaoTema.alturaBotao
                        leftPadding: 16
                        rightPadding: 24
                        spacing: 8
                        // Focus stays in the field, where Enter submits.
                        focusPolicy: Qt.NoFocus
                        text: "Vincular"
                        font.pixelSize: VinculacaoTema.fonteBotao
                        font.weight: Font.Medium
                        onClicked: root.vincular()

                        contentItem: Row {
                            spacing: vincularButton.spacing

                            Item {
                                width: VinculacaoTema.icone
                                height: VinculacaoTema.icone
                                anchors.verticalCenter: parent.verticalCenter

                                Spinner {
                                    objectName: "vincularSpinner"
                                    anchors.fill: parent
                                    visible: controller.loading
                                    color: VinculacaoTema.sobrePrimaria
                                    lineWidth: 2
                                }

                                DoubleArrowIcon {
                                    anchors.fill: parent
                                    visible: !controller.loading
                                    color: VinculacaoTema.sobrePrimaria
                                }
                            }

                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: vincularButton.text
                                font: vincularButton.font
                                color: VinculacaoTema.sobrePrimaria
                            }
                        }

                        background: Rectangle {
                            implicitHeight: VinculacaoTema.alturaBotao
                            radius: height / 2
                            color: root.primaryColor

                            Ripple {
                                width: parent.width
                                height: parent.height
                                clipRadius: height / 2
                                pressed: vincularButton.pressed
                                anchor: vincularButton
                                active: vincularButton.down || vincularButton.hovered
                                color: VinculacaoTema.ondulacao
                            }
                        }
                    }
                }

                // Step 2: the code.
                GridLayout {
                    id: segundaEtapa

                    objectName: "segundaEtapa"
                    readonly property bool wide: content.width >= qrCode.width + columnSpacing + codeColumn.implicitWidth

                    visible: controller.etapa !== 1
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: false
                    Layout.topMargin: 32
                    columns: wide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 16

                    QrCodeItem {
                        id: qrCode

                        objectName: "qrCode"
                        Layout.alignment: Qt.AlignCenter
                        Layout.preferredWidth: 120
                        Layout.preferredHeight: 120
                        text: controller.codigo
                        margin: 10
                        color: VinculacaoTema.texto
                    }

                    ColumnLayout {
                        id: codeColumn

                        Layout.alignment: Qt.AlignCenter
                        spacing: 0

                        Text {
                            Layout.alignment: Qt.AlignHCenter
                            text: "Código de vinculação"
                            textFormat: Text.PlainText
                            font.pixelSize: VinculacaoTema.fonteRotulo
                            font.weight: Font.Medium
                            color: VinculacaoTema.texto
                        }

                        Text {
                            objectName: "codigoText"
                            Layout.alignment: Qt.AlignHCenter
                            text: controller.codigo
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: VinculacaoTema.fonteCodigo
                            font.bold: true
                            color: VinculacaoTema.texto
                        }

                        CountdownBar {
                            objectName: "countdownBar"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: 180
                            Layout.preferredHeight: 10
                            barColor: root.primaryColor
                            duration: controller.duracaoContagem
                            generation: controller.contagem
                        }
                    }
                }
            }
        }
    }
}
