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
        source: "Kick"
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

            // Paste asks first, the focus on No: Return answers No and
            // nothing is sent.
            mouseClick(entry(input2, "pasteEntry"));
            verify(input2.opened);
            compare(input2.asking, "paste");
            compare(entry(input2, "question").text,
                    "Paste the copy from Kick over In 2 PEQ? Its present settings are lost.");
            verify(entry(input2, "no").activeFocus);
            verify(!entry(input2, "pasteEntry").visible);
            keyClick(Qt.Key_Return);
            verify(!input2.opened);
            compare(input2.asking, "");
            hub.tickA();
            compare(hub.frameCount(), 1);

            input2.open();
            mouseClick(entry(input2, "pasteEntry"));
            mouseClick(entry(input2, "yes"));
            verify(!input2.opened);
            hub.tickA();
            compare(hub.frames()[1], "F7 25 25 10 01 00 01 00");
            compare(input2.notice, "In 2 PEQ pasted from Kick");
            for (const p of peqParams)
                compare(hub.nvValue(peq, p, 1), hub.nvValue(peq, p, 0), "parameter " + p);
            compare(hub.nvValue(peq, 12, 1), 0x8600);
            compare(hub.nvValue(peq, 23, 1), 0x0321);
            // Only the menu that asked shows the answer.
            compare(input1.notice, "In 1 PEQ copied");
        }

        // Reset asks first; No (tapped, or Escape) sends nothing and leaves
        // the values as they are.
        function test_c_resetAnsweredNo_data() {
            return [ { tag: "tap No", key: 0 }, { tag: "Escape", key: Qt.Key_Escape } ];
        }
        function test_c_resetAnsweredNo(data) {
            hub.deliver("11 11 0C 01 00 00 86");  // input 2 band 1 gain
            const before = hub.nvValue(peq, 12, 1);
            input2.open();
            mouseClick(entry(input2, "resetEntry"));
            compare(input2.asking, "reset");
            compare(entry(input2, "question").text,
                    "Reset In 2 PEQ to its defaults? Its present settings are lost.");
            verify(entry(input2, "no").activeFocus);
            // Both answers lie within the menu's panel (320 wide, the
            // default), side by side.
            const panel = entry(input2, "menuPanel");
            for (const name of ["no", "yes"]) {
                const box = entry(input2, name).mapToItem(panel, 0, 0);
                verify(box.x >= 0 && box.x + entry(input2, name).width <= 320, name + " at " + box.x);
                verify(box.y + entry(input2, name).height <= panel.height, name + " below the panel");
            }
            verify(entry(input2, "no").mapToItem(panel, 0, 0).x < entry(input2, "yes").mapToItem(panel, 0, 0).x);
            if (data.key)
                keyClick(data.key);
            else
                mouseClick(entry(input2, "no"));
            verify(!input2.opened);
            hub.tickA();
            compare(hub.frameCount(), 0);
            compare(hub.nvValue(peq, 12, 1), before);
            // Asked again and answered Yes, it resets.
            input2.open();
            mouseClick(entry(input2, "resetEntry"));
            mouseClick(entry(input2, "yes"));
            hub.tickA();
            compare(hub.frames(), ["F7 25 25 11 01 00 01 00"]);
            compare(input2.notice, "In 2 PEQ reset");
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
            compare(entry(preamp, "question").text,
                    "Reset In 1 Preamp to its defaults? Its present settings are lost.");
            verify(entry(preamp, "no").activeFocus);
            mouseClick(entry(preamp, "yes"));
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
