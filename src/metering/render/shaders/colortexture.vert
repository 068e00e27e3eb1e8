#version 440
// Textured, vertex-coloured geometry: passes the texture coordinate and the
// vertex colour on and places the vertex with the scene graph's matrix.

layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 qt_VertexTexCoord;
layout(location = 2) in vec4 qt_VertexColor;

layout(location = 0) out vec2 qt_TexCoord;
layout(location = 1) out vec4 color;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
};

void main()
{
    qt_TexCoord = qt_VertexTexCoord;
    color = qt_VertexColor;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
