import QtQuick
import QtQuick.Controls
import Tavrik

// Shows one level of the navigation stack: the window's pages or, placed inside a page, that
// page's child routes. It follows the router by itself. Each page sits in a small host item the
// view owns; the page receives its RouteContext as `route` when it declares that property.
StackView {
    id: outlet

    // The page whose child routes this outlet shows; found from the enclosing page when left
    // null, and null for the window's outlet.
    property RouteContext owner: null
    // currentItem is always a PageHost; StackView types it as Item.
    readonly property Item currentPage: currentItem ? currentItem.page : null // qmllint disable

    property var _shown: []
    property var _defaults: ({})
    property int _duration: 0
    property bool _ready: false
    property bool _syncing: false
    property bool _stale: false

    readonly property Transition _fadeIn: Transition {
        PropertyAction { property: "x"; value: 0 }
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: outlet._duration }
    }
    readonly property Transition _fadeOut: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: outlet._duration }
    }
    // The page beneath stays in view while the new one fades in over it.
    readonly property Transition _hold: Transition {
        PauseAnimation { duration: outlet._duration }
    }
    // Undoes whatever another transition left on a page coming back into view.
    readonly property Transition _reveal: Transition {
        PropertyAction { property: "x"; value: 0 }
        PropertyAction { property: "opacity"; value: 1 }
    }

    component PageHost: Item {
        id: host

        required property RouteContext route
        property Item page: null
        readonly property bool routerOutletHost: true

        Component.onCompleted: {
            page = route.createPage(host)
            if (page)
                page.anchors.fill = host
        }
    }

    Component {
        id: hostComponent
        PageHost {}
    }

    // A page entering takes its own transition; a page leaving by itself, its own.
    function _useTransition(page) {
        const fade = page.transition === RouteContext.Fade
        _duration = page.transitionDuration
        pushEnter = fade ? _fadeIn : _defaults.pushEnter
        pushExit = fade ? _hold : _defaults.pushExit
        replaceEnter = fade ? _fadeIn : _defaults.replaceEnter
        replaceExit = fade ? _hold : _defaults.replaceExit
        popEnter = fade ? _reveal : _defaults.popEnter
        popExit = fade ? _fadeOut : _defaults.popExit
    }

    function _trimTo(count, operation) {
        if (count === 0)
            clear(operation)
        else
            pop(get(count - 1, StackView.ForceLoad), operation)
    }

    function sync(immediate) {
        if (!_ready)
            return
        // A page built by this very sync may navigate as it starts; StackView cannot take a new
        // operation in the middle of one, so that change is applied right after.
        if (_syncing) {
            _stale = true
            return
        }
        _syncing = true
        try {
            do {
                _stale = false
                _apply(immediate)
            } while (_stale)
        } finally {
            _syncing = false
        }
    }

    function _apply(immediate) {
        // A page that is leaving keeps its content while it animates out.
        if (owner && !owner.active)
            return
        const wanted = Router.pages(owner)
        let common = 0
        while (common < _shown.length && common < wanted.length && _shown[common] === wanted[common])
            ++common
        if (common === _shown.length && common === wanted.length)
            return
        const operation = immediate ? StackView.Immediate : StackView.Transition
        if (common === wanted.length) {
            _useTransition(_shown[_shown.length - 1])
            _trimTo(common, operation)
        } else if (common < _shown.length && wanted.length - common === 1) {
            _useTransition(wanted[common])
            replace(common === 0 ? null : get(common, StackView.ForceLoad), hostComponent,
                    { route: wanted[common] }, operation)
        } else {
            if (common < _shown.length)
                _trimTo(common, StackView.Immediate)
            _useTransition(wanted[wanted.length - 1])
            for (let i = common; i < wanted.length; ++i)
                push(hostComponent, { route: wanted[i] },
                     i === wanted.length - 1 ? operation : StackView.Immediate)
        }
        _shown = wanted
    }

    Component.onCompleted: {
        _defaults = { pushEnter: pushEnter, pushExit: pushExit, replaceEnter: replaceEnter,
                      replaceExit: replaceExit, popEnter: popEnter, popExit: popExit }
        for (let item = parent; !owner && item; item = item.parent) {
            if (item.routerOutletHost === true)
                owner = item.route
        }
        _ready = true
        // What is already on the stack appears as it is; the page around this outlet animates.
        sync(true)
    }

    Connections {
        target: Router
        function onStackChanged() { outlet.sync(false) }
    }
}
