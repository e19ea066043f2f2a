pragma Singleton

import QtQuick
import Tavrik

// Runs the asynchronous callbacks the order screens are given and hands back a Promise, whatever
// the callback returned: a Promise, a QmlTask, a plain value, or a thrown error. A C++ exception
// never reaches QML, so the board controller's tasks yield `false` when they failed, after having
// asked for the "Ops!" dialog themselves; a failure object { ok: false, error, stackTrace } is
// also understood. Both reject the Promise.
QtObject {
    function falhou(resultado) {
        return resultado === false
            || (resultado !== null && typeof resultado === "object" && resultado.ok === false)
    }

    function _verificar(resultado) {
        return falhou(resultado) ? Promise.reject(resultado) : resultado
    }

    function promessa(valor) {
        if (valor instanceof Promise)
            return valor.then(_verificar)
        if (valor !== null && valor !== undefined && typeof valor.then === "function") {
            return new Promise(function (resolve, reject) {
                valor.then(function (resultado) {
                    if (falhou(resultado))
                        reject(resultado)
                    else
                        resolve(resultado)
                })
            })
        }
        return Promise.resolve(valor).then(_verificar)
    }

    // callback(...argumentos) as a Promise; a callback that throws gives a rejected one.
    function executar(callback, ...argumentos) {
        try {
            return promessa(callback(...argumentos))
        } catch (erro) {
            return Promise.reject(erro)
        }
    }

    // The failure's text form, as the error dialog expects it.
    function mensagem(erro) {
        if (erro === null || erro === undefined)
            return ""
        if (typeof erro === "object") {
            if (erro.error !== undefined)
                return String(erro.error)
            if (erro.message !== undefined)
                return String(erro.message)
        }
        return String(erro)
    }

    function pilha(erro) {
        if (erro !== null && typeof erro === "object") {
            if (erro.stackTrace !== undefined)
                return String(erro.stackTrace)
            if (erro.stack !== undefined)
                return String(erro.stack)
        }
        return ""
    }

    property Component _temporizador: Component {
        Timer {}
    }

    // A Promise that settles after `ms` milliseconds.
    function esperar(ms) {
        return new Promise(function (resolve) {
            const timer = _temporizador.createObject(null, { interval: ms })
            timer.triggered.connect(function () {
                timer.destroy()
                resolve()
            })
            timer.start()
        })
    }

    // Shows a caught failure in the "Ops!" dialog, unless the task that failed has shown it
    // already (it yielded false); the Promise settles when the dialog is closed.
    function mostrarErro(erro) {
        if (erro === false)
            return Promise.resolve()
        return new Promise(function (resolve) {
            DialogService.errorDialog(mensagem(erro), pilha(erro)).then(resolve)
        })
    }
}
