// A DEST_DIAGNOSTICS parameter-12 message (147 bytes) as hex, for hub.post
// and hub.deliver: the page's example block.
.pragma library

function sampleBlock() {
    const bytes = new Uint8Array(147);
    const view = new DataView(bytes.buffer);
    bytes[0] = 39; bytes[1] = 39; bytes[2] = 12;
    const b = 7;  // the block starts here
    view.setFloat32(b + 4, 41.5, true);   // core temperature
    view.setFloat32(b + 8, 30.0, true);
    view.setFloat32(b + 12, 55.25, true);
    view.setFloat32(b + 16, 1.2, true);   // core voltage
    view.setFloat32(b + 20, 1.1, true);
    view.setFloat32(b + 24, 1.3, true);
    [0x5e, 0x4d, 0x3c, 0x2b, 0x1a, 0x00].forEach((v, i) => bytes[b + 56 + i] = v);  // MAC 1
    [0x06, 0x05, 0x04, 0x03, 0x02, 0x01].forEach((v, i) => bytes[b + 64 + i] = v);  // MAC 2
    [10, 0, 0, 7].forEach((v, i) => bytes[b + 80 + i] = v);                        // IP
    [0xde, 0xbc, 0x9a, 0x78, 0x56, 0x34, 0x12].forEach((v, i) => bytes[b + 88 + i] = v);  // DNA
    view.setUint32(b + 100, 2400, true);  // fans
    view.setUint32(b + 104, 1800, true);
    view.setFloat32(b + 108, 0.5, true);
    view.setFloat32(b + 112, 0.25, true);
    bytes[b + 137] = 1;                   // DNA valid
    let hex = [];
    for (let i = 0; i < bytes.length; ++i)
        hex.push((bytes[i] < 16 ? "0" : "") + bytes[i].toString(16));
    return hex.join(" ");
}
