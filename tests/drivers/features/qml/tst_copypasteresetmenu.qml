import QtQuick
import QtTest
import controls
import TDQml 1.0

// Copy input 1's PEQ and paste it onto input 2 through the menus, answered
// by the offline responder.  The test case is invisible: the menus sit
// beside it in a visible root.
Item {
    width: 1000
    height: 700

    CopyPasteResetMenu {
        id: input1
        driver: copyPasteResetDriver
        kind: CopyPasteResetDriver.CPR_TYPE_PEQ
        index: 0
        title: "In 1 PEQ"
    }
    CopyPasteResetMenu {
        id: input2
        x: 340
        driver: copyPasteResetDriver
        kind: CopyPasteResetDriver.CPR_TYPE_PEQ
        index: 1
        title: "In 2 PEQ"
    }
    CopyPasteResetMenu {
        id: input2Geq
        x: 680
        driver: copyPasteResetDriver
        kind: CopyPasteResetDriver.CPR_TYPE_GEQ
        index: 1
        title: "In 2 GEQ"
    }
    CopyPasteResetMenu {
        id: scene
        y: 420
        driver: copyPasteResetDriver
        kind: CopyPasteResetDriver.CPR_TYPE_SCENE
        index: 300
        title: "Scene 301"
    }

    TestCase {
        name: "CopyPasteResetMenu"
        when: windowShown

        readonly property int peq: 17       // DEST_PEQ
        readonly property var peqParams: [12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26]

        function entry(menu, name) {
            return findChild(menu, name);
        }

        function init() {
            hub.tickA();
            hub.clearFrames();
        }

        function test_a_kindsByName() {
            compare(CopyPasteResetDriver.CPR_TYPE_PEQ, 1);
            compare(CopyPasteResetDriver.CPR_TYPE_GEQ, 6);
            compare(CopyPasteResetDriver.CPR_TYPE_SCENE, 15);
            compare(CopyPasteResetDriver.NUMBER_OF_CPR_TYPES, 17);
        }

        function test_b_copyPasteThroughTheMenus() {
            // Input 1's PEQ set apart, as from the console.
            hub.deliver("11 11 0C 00 00 00 86");  // band 1 gain
            hub.deliver("11 11 0D 00 00 34 12");  // band 1 frequency
            hub.deliver("11 11 17 00 00 21 03");  // band 4 frequency
            verify(hub.nvValue(peq, 12, 1) !== 0x8600);

            // Nothing copied yet: Paste is off.
            input2.open();
            verify(input2.opened);
            verify(input2.canCopy);
            verify(!input2.canPaste);
            verify(input2.canReset);
            input2.close();

            input1.open();
            verify(input1.canCopy);
            mouseClick(entry(input1, "copyEntry"));
            verify(!input1.opened);
            hub.tickA();
            compare(hub.frames(), ["F7 25 25 0F 01 00 00 00"]);
            verify(input1.noticeShown);
            compare(input1.notice, "In 1 PEQ copied");
            verify(!input1.noticeIsFailure);

            input2.open();
            verify(input2.canPaste);
            input2Geq.open();
            verify(!input2Geq.canPaste);
            input2Geq.close();

            mouseClick(entry(input2, "pasteEntry"));
            hub.tickA();
            compare(hub.frames()[1], "F7 25 25 10 01 00 01 00");
            compare(input2.notice, "In 2 PEQ pasted");
            for (const p of peqParams)
                compare(hub.nvValue(peq, p, 1), hub.nvValue(peq, p, 0), "parameter " + p);
            compare(hub.nvValue(peq, 12, 1), 0x8600);
            compare(hub.nvValue(peq, 23, 1), 0x0321);
            // Only the menu that asked shows the answer.
            compare(input1.notice, "In 1 PEQ copied");
        }

        function test_c_disabledEntriesDoNothing() {
            scene.open();
            verify(!scene.canCopy);
            verify(!scene.canReset);
            mouseClick(entry(scene, "copyEntry"));
            verify(scene.opened);
            mouseClick(entry(scene, "cancelEntry"));
            verify(!scene.opened);
            hub.tickA();
            compare(hub.frameCount(), 0);
        }

        function test_d_failureNotice() {
            // Offline there is nothing to reset of a preamp: the answer fails.
            const preamp = Qt.createQmlObject(
                'import controls; import TDQml 1.0; CopyPasteResetMenu { driver: copyPasteResetDriver; '
                + 'kind: CopyPasteResetDriver.CPR_TYPE_PREAMP; index: 0; title: "In 1 Preamp"; y: 420; x: 340 }',
                parent);
            preamp.open();
            verify(preamp.canReset);
            mouseClick(entry(preamp, "resetEntry"));
            hub.tickA();
            compare(preamp.notice, "Could not reset In 1 Preamp");
            verify(preamp.noticeIsFailure);
            // The copy of input 1 is forgotten.
            input2.open();
            verify(!input2.canPaste);
            input2.close();
            preamp.destroy();
        }
    }
}
