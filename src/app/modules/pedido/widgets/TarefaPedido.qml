pragma Singleton

import QtQuick

// Runs the asynchronous callbacks the order screens are given and hands back a Promise, whatever
// the callback returned: a Promise, a QmlTask (whose result may be a failure object
// { ok: false, error, stackTrace }, since a C++ exception never reaches QML), a plain value, or a
// thrown error.
QtObject {
    function falhou(resultado) {
        return resultado !== null && typeof resultado === "object" && resultado.ok === false
    }

    function promessa(valor) {
        if (valor instanceof Promise)
            return valor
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
        return Promise.resolve(valor)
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

    // Shows a caught failure in the "Ops!" dialog; the Promise settles when it is closed.
    function mostrarErro(erro) {
        return promessa(DialogService.errorDialog(mensagem(erro), pilha(erro)))
    }
}
