' Colour models: a few colours in RGB and in hue, brightness, saturation.
rgb   c
hbs   h
float i
string names[6]

names[0] = "red"
names[1] = "yellow"
names[2] = "green"
names[3] = "cyan"
names[4] = "blue"
names[5] = "magenta"

DspMes("colour    R   G   B  ->  hue bri sat")
For i = 0 to 5
  h.Hue = i * 40
  h.Bri = 120
  h.Sat = 240
  c = h
  DspMes(names[i], ": ", c.Red, " ", c.Green, " ", c.Blue, " -> ", h.Hue, " ", h.Bri, " ", h.Sat)
Next i

c.Red = 100
c.Green = 150
c.Blue = 200
h = c
DspMes("RGB 100,150,200 is HBS ", h.Hue, ",", h.Bri, ",", h.Sat, "; luminance ", c.Lum)
