<?xml version="1.0" encoding="UTF-8"?>
<tessiva version="4.70">
  <Style>
    <spatium>2.5</spatium>
  </Style>
</tessiva>
