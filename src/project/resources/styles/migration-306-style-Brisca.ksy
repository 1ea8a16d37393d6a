<?xml version="1.0" encoding="UTF-8"?>
<tessiva version="4.70">
  <Style>
    <musicalSymbolFont>Corvel</musicalSymbolFont>
    <musicalTextFont>Corvel Text</musicalTextFont>
  </Style>
</tessiva>
