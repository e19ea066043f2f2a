pragma Singleton

import QtQuick
import QtQuick.Controls
import Tavrik.Tema

// The light theme in one place: colours, font, text sizes and the settings of the Material
// components. Colour roles not pinned here follow a light scheme grown from the seed colour.
QtObject {
    readonly property string fontFamily: "Poppins"
    readonly property int themeAnimationDuration: 200

    // Colour scheme
    readonly property color seed: "#ED7923"
    readonly property color primary: "#ED7923"
    readonly property color primaryForeground: "#FFFFFF"
    // On-primary-container of the scheme grown from the seed colour.
    readonly property color primaryContainerForeground: "#341100"
    readonly property color secondary: "#A64B1B"
    readonly property color secondaryForeground: "#FFFFFF"
    readonly property color surface: "#FFF8F5"
    readonly property color surfaceContainerLow: "#FEF1EA"
    readonly property color surfaceForeground: "#221A15"
    readonly property color surfaceVariantForeground: "#52443C"
    readonly property color outline: "#85746B"
    readonly property color outlineVariant: "#D7C2B8"
    readonly property color error: "#BA1A1A"
    readonly property color errorForeground: "#FFFFFF"
    // Everything that dims the screen behind a dialog or a sheet.
    readonly property color barrier: Qt.rgba(0, 0, 0, 0.54)
    readonly property color progress: primary
    // Opacities of a colour laid over a light background: behind a label in that colour (and
    // the snack bar's stronger press), and the press ripple of a flat button in it.
    readonly property real tintOpacity: 0.2
    readonly property real rippleOpacity: 0.12
    // The primary colour at the tint opacity: behind the drawer's company, the scroll button.
    readonly property color primaryTint: Qt.rgba(primary.r, primary.g, primary.b, tintOpacity)
    // Text and icons of a disabled button.
    readonly property color disabledForeground: Qt.rgba(surfaceForeground.r, surfaceForeground.g,
                                                        surfaceForeground.b, 0.38)
    // A pressed row of a list on a white background.
    readonly property color pressedOverlay: Qt.rgba(0, 0, 0, 0.08)

    // The order statuses' own colours are read from StatusPedidoEnum (its `cor`), which C++
    // needs too; what goes on them is here.
    // Text and icons on a status colour: the card's header, filled step buttons, the counters.
    readonly property color statusForeground: "#FFFFFF"
    // A light veil over a status colour: the header's waiting-time badge, a filled button's press.
    readonly property color statusOverlay: Qt.rgba(1, 1, 1, 0.2)
    // Lines of a finished item, dimmed.
    readonly property color finishedItemForeground: "#757575"

    // Fixed colours of the Material palette the screens name. Those the connection tag also
    // takes, which C++ sets, are written in PaletaFixa.
    readonly property color red: PaletaFixa.red
    readonly property color green: PaletaFixa.green
    readonly property color orange: PaletaFixa.orange
    readonly property color grey: "#9E9E9E"
    readonly property color grey800: "#424242"
    readonly property color white: "#FFFFFF"

    // Page
    readonly property color pageBackground: "#EAE9E9"

    // App bars: flat, same colour as the page, no tint.
    readonly property color appBarBackground: "#EAE9E9"
    readonly property int appBarElevation: 0
    readonly property int appBarHeight: 56

    // Order cards
    readonly property color cardBackground: "#FFFFFF"
    readonly property color cardPressedBackground: Qt.darker(cardBackground, 1.08)
    // The card the board's keys work on: dark blue, unlike every status colour of the header.
    readonly property color selectionOutline: "#0D3B9E"
    readonly property int cardHeaderTextSize: 16
    readonly property int itemTextSize: 20
    // Flavours and add-ons under an item.
    readonly property int itemDetailTextSize: 18

    // The order kind's colour on a card's left edge; the colours themselves are settings
    // (OpcoesQuadro.coresTipoPedido).
    readonly property int typeEdgeWidth: 10
    // Notes and item texts holding an attention word: bold white on a deep red band, after a
    // warning icon. Darker than the waiting status's red, so the band never reads as a header.
    readonly property color attentionBackground: "#B71C1C"
    readonly property color attentionForeground: "#FFFFFF"
    readonly property int attentionIconSize: 20
    // An order's edits marked on its item rows: "Novo" in a strong colour, "Cancelado" in the
    // error colour, bold and filled to be read from across the kitchen; the quantity before a
    // change struck through in grey.
    readonly property color itemMarkNewBackground: secondary
    readonly property color itemMarkNewForeground: secondaryForeground
    readonly property color itemMarkCancelledBackground: error
    readonly property color itemMarkCancelledForeground: errorForeground
    readonly property color itemOldQuantityForeground: finishedItemForeground
    readonly property int itemMarkTextSize: 16

    // The waiting-time badge of a card's header once the order waits long: dark with white
    // text; late, outlined in the same white and breathing towards deep red.
    readonly property color waitAlertBackground: "#1C1B1F"
    readonly property color waitAlertForeground: "#FFFFFF"
    readonly property color waitLateTint: Qt.rgba(0.66, 0.09, 0.17, 1)
    readonly property real waitLateTintOpacity: 0.9

    // "Pedido finalizado!" at the bottom of the board.
    readonly property color snackBarBackground: "#FFFFFF"

    // Hint pill.
    readonly property color toastBackground: grey800
    readonly property color toastForeground: "#FFFFFF"

    // The "Desempenho" chart: orders per hour as bars, their median and 90th-percentile waits as
    // lines (the percentile darker, as the worse figure).
    readonly property color chartPedidos: Qt.rgba(primary.r, primary.g, primary.b, 0.45)
    readonly property color chartMediana: "#1565C0"
    readonly property color chartP90: "#B3261E"
    readonly property color chartGrid: outlineVariant
    readonly property int chartLineWidth: 3

    // A key drawn on the key map.
    readonly property color keyCapBackground: "#FFFFFF"

    // The banner that tells which point of sale the device is paired with.
    readonly property color bannerBackground: green
    readonly property color bannerForeground: "#FFFFFF"

    // The round badge heading an error.
    readonly property color errorBadgeBackground: Qt.rgba(red.r, red.g, red.b, 0.1)

    // Drawer
    readonly property color drawerBackground: "#FFFFFF"
    readonly property int drawerWidth: 300

    // Dialogs
    readonly property color dialogBackground: "#FFFFFF"
    readonly property int dialogRadius: 28
    readonly property int dialogMinWidth: 280
    readonly property int dialogMaxWidth: 560
    readonly property int dialogHorizontalInset: 40
    readonly property int dialogVerticalInset: 24
    readonly property int dialogElevation: 6

    // Bottom sheets, with a drag handle.
    readonly property color bottomSheetBackground: surfaceContainerLow
    readonly property int bottomSheetRadius: 28
    readonly property int bottomSheetMaxWidth: 640
    readonly property int bottomSheetElevation: 1
    readonly property bool bottomSheetShowDragHandle: true
    readonly property int dragHandleWidth: 32
    readonly property int dragHandleHeight: 4
    readonly property int dragHandleAreaHeight: 48
    readonly property color dragHandleColor: Qt.rgba(0x52 / 255, 0x44 / 255, 0x3C / 255, 0.4)

    // Text inputs: dense, filled white, rounded and without a visible border line.
    readonly property bool textInputDense: true
    readonly property color textInputFill: "#FFFFFF"
    readonly property int textInputRadius: 8
    readonly property int textInputBorderWidth: 0
    readonly property int textInputHeight: 48
    readonly property int textInputHorizontalPadding: 12
    readonly property int textInputVerticalPadding: 8

    // Scroll bars: the thumb stays visible.
    readonly property bool scrollBarThumbAlwaysVisible: true
    readonly property int scrollBarPolicy: ScrollBar.AlwaysOn

    // Text styles (pixel size, weight).
    readonly property int headlineSmallSize: 24
    readonly property int titleLargeSize: 22
    readonly property int titleLargeWeight: Font.Normal
    readonly property int titleMediumSize: 16
    readonly property int titleMediumWeight: Font.Medium
    readonly property int titleSmallSize: 14
    readonly property int bodyLargeSize: 16
    readonly property int bodyMediumSize: 14
    readonly property int bodySmallSize: 12
    readonly property int labelLargeSize: 14
    readonly property int labelLargeWeight: Font.Medium

    // Pickup screen: order numbers read across a room.
    readonly property int pickupHeaderSize: 64
    readonly property int pickupNumberSize: 112
    readonly property int pickupNumberWeight: Font.Bold
    // The expo view, read from a few metres: large type, a thick edge on a complete order, and a
    // bump button a greasy finger finds.
    readonly property int expoTitleSize: 28
    readonly property int expoStationSize: 18
    readonly property int expoItemSize: 24
    readonly property int expoStatusSize: 16
    readonly property int expoButtonHeight: 72
    readonly property int expoButtonTextSize: 28
    readonly property int expoCompleteEdge: 6
    readonly property int expoCardWidth: 400

    // Buttons
    readonly property int buttonHeight: 40
    readonly property int iconSize: 24
}
