#version 440
// The texel weighted by the vertex colour: an alpha of 0.8 or more leaves the
// texel at full weight, lower alphas are lifted by 0.20.

layout(location = 0) in vec2 qt_TexCoord;
layout(location = 1) in vec4 color;

layout(location = 0) out vec4 fragColor;

layout(binding = 1) uniform sampler2D qt_Texture;

void main()
{
    fragColor = texture(qt_Texture, qt_TexCoord) * min(1.0, color.a + 0.20) * color;
}
