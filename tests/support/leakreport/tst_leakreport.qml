import QtQuick
import QtTest

// Shows one image of the leaking provider (see setup.cpp).
Item {
    width: 64
    height: 64

    Image {
        id: image
        source: "image://leak/once"
        cache: false
    }

    TestCase {
        name: "LeakReport"
        when: windowShown

        function test_imageIsShown() {
            tryCompare(image, "status", Image.Ready);
            compare(image.sourceSize.width, 16);
            // Drawn: the window's scene graph has made the image's texture.
            verify(Qt.colorEqual(grabImage(image).pixel(8, 8), "#008080"));
        }
    }
}
