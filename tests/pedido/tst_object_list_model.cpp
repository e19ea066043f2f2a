/*
 * Checks that ObjectListModel, a list model over QObject pointers it does not own, describes each
 * edit to its views with the narrowest signal. Every test builds a Fixture, lists some of its
 * objects and counts signals around one operation, then compares the order by object name.
 * QAbstractItemModelTester watches the same model throughout and fails the test if a signal
 * disagrees with the rows. The last two tests destroy objects to see when the model still follows
 * them.
 */
#include "app/shared/models/object_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <vector>

class TestObjectListModel : public QObject {
    Q_OBJECT

    // The model, watched by the tester for the whole test, and objects to list.
    struct Fixture {
        // Members are destroyed in reverse order: the objects go first, while the model and its
        // tester still live, so the model can drop their rows. The tester needs the model and so
        // comes after it.
        ObjectListModel model;
        QAbstractItemModelTester tester{&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest};
        std::vector<std::unique_ptr<QObject>> objects;

        // Creates the objects but lists none; each test appends what it needs. An object's name is
        // its position here, so "2" is always obj(2).
        Fixture(int n = 3) {
            for (int i = 0; i < n; ++i) {
                objects.push_back(std::make_unique<QObject>());
                objects.back()->setObjectName(QString::number(i));
            }
        }
        QObject *obj(int i) { return objects[i].get(); }
        QStringList names() const {
            QStringList result;
            for (QObject *object : model.objects())
                result << object->objectName();
            return result;
        }
    };

private slots:
    void rolesGiveTheObject() {
        Fixture f;
        f.model.append(f.obj(0));
        const QHash<int, QByteArray> roles = f.model.roleNames();
        QCOMPARE(roles.value(ObjectListModel::ModelDataRole), QByteArray("modelData"));
        QCOMPARE(roles.value(ObjectListModel::ObjectRole), QByteArray("object"));
        // Both names lead to the same object, so a delegate may use either one.
        for (int role : {int(ObjectListModel::ModelDataRole), int(ObjectListModel::ObjectRole)})
            QCOMPARE(f.model.data(f.model.index(0), role).value<QObject *>(), f.obj(0));
        QVERIFY(!f.model.data(f.model.index(0), Qt::DisplayRole).isValid());
        QCOMPARE(f.model.get(0), f.obj(0));
        // With one row listed, position 1 is past the end and gives a null pointer.
        QCOMPARE(f.model.get(1), nullptr);
    }

    void insertSignalsOneRowAtItsPlace() {
        Fixture f;
        f.model.append(f.obj(0));
        f.model.append(f.obj(2));
        QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy count(&f.model, &ObjectListModel::countChanged);
        f.model.insert(1, f.obj(1));
        QCOMPARE(inserted.size(), 1);
        // rowsInserted carries the parent, the first row and the last row; first and last both
        // being 1 means a single row, inserted in the middle.
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(inserted[0][2].toInt(), 1);
        QCOMPARE(count.size(), 1);
        QCOMPARE(f.names(), (QStringList{"0", "1", "2"}));
    }

    void removeSignalsOneRowAndReturnsTheObject() {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.model.append(f.obj(i));
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);
        // The object is handed back, not deleted: the fixture still owns it.
        QCOMPARE(f.model.removeAt(1), f.obj(1));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed[0][1].toInt(), 1);
        QCOMPARE(removed[0][2].toInt(), 1);
        // A reset would also give the right list, but it would make views rebuild every row.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(f.names(), (QStringList{"0", "2"}));
    }

    void replaceIsAChangeOfThatRowOnly() {
        // The fourth object is left out of the model, to serve as the replacement.
        Fixture f(4);
        for (int i = 0; i < 3; ++i)
            f.model.append(f.obj(i));
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        QCOMPARE(f.model.replace(1, f.obj(3)), f.obj(1));
        QCOMPARE(changed.size(), 1);
        // dataChanged gives the top left and bottom right indexes; both on row 1 confine the
        // change to that row.
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        QCOMPARE(changed[0][1].toModelIndex().row(), 1);
        QCOMPARE(inserted.size() + removed.size(), 0);
        QCOMPARE(f.names(), (QStringList{"0", "3", "2"}));

        // Putting back the same object is no change.
        f.model.replace(1, f.obj(3));
        QCOMPARE(changed.size(), 1);
    }

    void moveAndReset() {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.model.append(f.obj(i));
        QSignalSpy moved(&f.model, &QAbstractItemModel::rowsMoved);
        // The second number is where the object ends up, so moving 0 to 2 puts it last.
        // beginMoveRows counts differently: the same move down is destination 3 there.
        f.model.move(0, 2);
        QCOMPARE(f.names(), (QStringList{"1", "2", "0"}));
        f.model.move(2, 0);
        QCOMPARE(f.names(), (QStringList{"0", "1", "2"}));
        QCOMPARE(moved.size(), 2);

        QSignalSpy count(&f.model, &ObjectListModel::countChanged);
        // Returns the three objects it took out, leaving their fate to the caller. Going from
        // three rows to one is a single count signal.
        const QList<QObject *> previous = f.model.reset({f.obj(2)});
        QCOMPARE(previous.size(), 3);
        QCOMPARE(f.names(), (QStringList{"2"}));
        QCOMPARE(count.size(), 1);
        QCOMPARE(f.model.clear().size(), 1);
        QVERIFY(f.model.isEmpty());
    }

    void destroyedObjectLeavesTheList() {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.model.append(f.obj(i));
        f.model.append(f.obj(1)); // listed twice
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        // Destroys the object while rows 1 and 3 both list it. Each row must go with its own
        // signal, or a dangling pointer would remain in the list.
        f.objects[1].reset();
        QCOMPARE(removed.size(), 2);
        QCOMPARE(f.names(), (QStringList{"0", "2"}));
    }

    void removedObjectIsNoLongerWatched() {
        Fixture f;
        f.model.append(f.obj(0));
        f.model.append(f.obj(1));
        f.model.removeAt(0);
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        // The object left the model earlier, so its destruction must not touch the remaining row,
        // which now sits at the position it once had.
        f.objects[0].reset();
        QCOMPARE(removed.size(), 0);
        QCOMPARE(f.model.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestObjectListModel)
#include "tst_object_list_model.moc"
